#include "platform/cpu.h"
#include "platform/win32/filetime.h"

#include <windows.h>

namespace plat {

bool cpu_ns(std::int64_t& user, std::int64_t& sys) {
  FILETIME created{}, exited{}, kernel{}, usr{};
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &usr)) return false;
  // Durations, in 100 ns.
  user = ticks(usr) * 100;
  sys = ticks(kernel) * 100;
  return true;
}

}  // namespace plat
