#include "platform/cpu.h"
#include "platform/win32/filetime.h"

#include <windows.h>

namespace plat {

bool own_cpu(cpu_use& out) {
  FILETIME created{}, exited{}, kernel{}, usr{};
  if (!::GetProcessTimes(::GetCurrentProcess(), &created, &exited, &kernel, &usr)) return false;
  // Durations, in 100 ns; the context switches stay not told.
  out.user_ns = ticks(usr) * 100;
  out.sys_ns = ticks(kernel) * 100;
  return true;
}

}  // namespace plat
