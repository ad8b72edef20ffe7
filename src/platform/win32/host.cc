#include "platform/host.h"

#include <windows.h>

#include "platform/win32/filetime.h"

namespace plat {

std::int64_t self_id() { return ::GetCurrentProcessId(); }

std::int64_t wall_ns() {
  // The system's time counts from 1601-01-01, the wall time from
  // 1970-01-01, 116444736000000000 ticks later.
  bool precise = false;
  return (system_ticks(precise) - 116444736000000000) * 100;
}

std::string host_name() {
  char buf[MAX_COMPUTERNAME_LENGTH + 1] = {};
  DWORD n = sizeof buf;
  if (!::GetComputerNameA(buf, &n)) return {};
  return std::string(buf, n);
}

}  // namespace plat
