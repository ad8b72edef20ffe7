#include "platform/self.h"

#include <windows.h>
#include <mmsystem.h>
#include <tlhelp32.h>

namespace plat {

std::int64_t self_id() { return ::GetCurrentProcessId(); }

namespace {

// Windows keeps a process's parent id when the parent ends, and may give
// the id to a new process. So the parent is found once, and kept open: a
// handle also keeps its id from being reused.
struct parent {
  DWORD id = 0;
  HANDLE h = nullptr;  // null: not to be opened, its id is all there is
  bool gone = false;

  parent() {
    HANDLE snap = ::CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snap == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32 e{};
    e.dwSize = sizeof e;
    const DWORD self = ::GetCurrentProcessId();
    for (BOOL more = ::Process32First(snap, &e); more; more = ::Process32Next(snap, &e)) {
      if (e.th32ProcessID == self) {
        id = e.th32ParentProcessID;
        break;
      }
    }
    ::CloseHandle(snap);
    if (id == 0) return;
    h = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (!h) {
      // Enough to see it end, if not to ask when it began.
      h = ::OpenProcess(SYNCHRONIZE, FALSE, id);
      return;
    }
    // A process that began after this one only has the id of the parent,
    // which ended before the snapshot.
    FILETIME mine{}, theirs{}, x{}, y{}, z{};
    if (::GetProcessTimes(::GetCurrentProcess(), &mine, &x, &y, &z) &&
        ::GetProcessTimes(h, &theirs, &x, &y, &z) && ::CompareFileTime(&theirs, &mine) > 0)
      gone = true;
  }
  parent(const parent&) = delete;
  parent& operator=(const parent&) = delete;
  ~parent() {
    if (h) ::CloseHandle(h);
  }
};

}  // namespace

// Like a POSIX parent id, it changes when the parent ends: to 0, the id no
// program's parent has.
std::int64_t parent_id() {
  static parent p;
  if (p.gone) return 0;
  if (p.h && ::WaitForSingleObject(p.h, 0) == WAIT_OBJECT_0) p.gone = true;
  return p.gone ? 0 : p.id;
}

std::int64_t now_ns() {
  LARGE_INTEGER f, t;
  ::QueryPerformanceFrequency(&f);
  ::QueryPerformanceCounter(&t);
  // Whole seconds first, so the scaling cannot overflow.
  return t.QuadPart / f.QuadPart * 1000000000 + t.QuadPart % f.QuadPart * 1000000000 / f.QuadPart;
}

void sleep_until(std::int64_t ns) {
  // Sleep counts in ticks of the system timer, 15.6 ms unless asked for
  // finer: the copies' waits should end when they are due, not up to a
  // tick late.
  ::timeBeginPeriod(1);
  for (std::int64_t now = now_ns(); now < ns; now = now_ns())
    ::Sleep(static_cast<DWORD>((ns - now + 999999) / 1000000));
  ::timeEndPeriod(1);
}

namespace {

char stop_path[4096];

}  // namespace

void remove_on_stop(const char* path) {
  std::size_t i = 0;
  if (path)
    for (; path[i] && i + 1 < sizeof stop_path; ++i) stop_path[i] = path[i];
  stop_path[i] = '\0';
}

}  // namespace plat
