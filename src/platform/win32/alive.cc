#include "platform/alive.h"

#include <windows.h>

namespace plat {

namespace {

bool created(HANDLE h, std::uint64_t& t) {
  FILETIME c{}, x{}, y{}, z{};
  if (!::GetProcessTimes(h, &c, &x, &y, &z)) return false;
  t = (std::uint64_t{c.dwHighDateTime} << 32) | c.dwLowDateTime;
  return true;
}

}  // namespace

// The creation time tells a reused id apart; ids count in one system.
bool self_mark(proc_mark& out) {
  out.space = "windows";
  out.pid = ::GetCurrentProcessId();
  return created(::GetCurrentProcess(), out.start);
}

life check(const proc_mark& m) {
  if (m.pid <= 0 || m.pid > 0xFFFFFFFF) return life::gone;
  const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(m.pid));
  if (!h) return ::GetLastError() == ERROR_INVALID_PARAMETER ? life::gone : life::unknown;
  // A process that ended is kept while a handle to it is open.
  DWORD code = 0;
  std::uint64_t start = 0;
  life l = life::unknown;
  if (::GetExitCodeProcess(h, &code) && code != STILL_ACTIVE) l = life::gone;
  else if (created(h, start)) l = start == m.start ? life::alive : life::gone;
  ::CloseHandle(h);
  return l;
}

}  // namespace plat
