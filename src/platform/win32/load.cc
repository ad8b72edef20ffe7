#include "platform/load.h"
#include "platform/win32/filetime.h"

#include <windows.h>

namespace plat {

bool machine_cpu(cpu_ticks& out) {
  FILETIME idle{}, kernel{}, user{};
  if (!::GetSystemTimes(&idle, &kernel, &user)) return false;
  // The kernel's time holds the idle time.
  const std::int64_t all = ticks(kernel) + ticks(user), free = ticks(idle);
  if (all < 0 || free < 0 || free > all) return false;
  out = {static_cast<std::uint64_t>(all - free), static_cast<std::uint64_t>(all)};
  return true;
}

}  // namespace plat
