// The copies' counts from the system's own: each process whose parent is
// the driver, by a snapshot of the processes, and its I/O counters.
#include "platform/iocount.h"

#include <windows.h>
#include <tlhelp32.h>

#include "platform/win32/filetime.h"

namespace plat {

namespace {

// When the process began, in FILETIME's ticks; 0 if it cannot be told.
std::int64_t began(HANDLE h) {
  FILETIME made{}, gone{}, kernel{}, user{};
  return ::GetProcessTimes(h, &made, &gone, &kernel, &user) ? ticks(made) : 0;
}

}  // namespace

bool children_io(std::int64_t parent, std::vector<io_count>& out) {
  out.clear();
  // A snapshot keeps the parent's id of a process whose parent has gone,
  // which a later process may have been given: a child began after it.
  const HANDLE p = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, static_cast<DWORD>(parent));
  if (!p) return false;
  const std::int64_t since = began(p);
  ::CloseHandle(p);
  const HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 e{};
  e.dwSize = sizeof e;
  for (BOOL more = ::Process32First(snap, &e); more; more = ::Process32Next(snap, &e)) {
    if (static_cast<std::int64_t>(e.th32ParentProcessID) != parent) continue;
    // Query rights alone; a copy that ended meanwhile counts no more.
    const HANDLE h = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, e.th32ProcessID);
    if (!h) continue;
    IO_COUNTERS c{};
    if (began(h) >= since && ::GetProcessIoCounters(h, &c))
      out.push_back({static_cast<std::int64_t>(e.th32ProcessID), c.ReadOperationCount + c.WriteOperationCount});
    ::CloseHandle(h);
  }
  ::CloseHandle(snap);
  return !out.empty();
}

}  // namespace plat
