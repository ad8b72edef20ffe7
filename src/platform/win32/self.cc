#include "platform/self.h"
#include "platform/portable/stop.h"
#include "platform/win32/filetime.h"

#include <windows.h>
#include <mmsystem.h>
#include <tlhelp32.h>

#include <cstdio>
#include <io.h>
#include <vector>

namespace plat {

void keep_std_open() {
  const DWORD which[] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  for (DWORD w : which) {
    const HANDLE h = ::GetStdHandle(w);
    if (h != nullptr && h != INVALID_HANDLE_VALUE) continue;
    const HANDLE nul = ::CreateFileA("NUL", GENERIC_READ | GENERIC_WRITE,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                                     nullptr);
    if (nul != INVALID_HANDLE_VALUE) ::SetStdHandle(w, nul);
  }
  // The C runtime took its streams' handles at its own start: a stream
  // that had none is opened anew.
  struct stream {
    FILE* f;
    const char* mode;
  };
  for (const stream& s : {stream{stdin, "r"}, stream{stdout, "w"}, stream{stderr, "w"}}) {
    const int fd = ::_fileno(s.f);
    if (fd < 0 || ::_get_osfhandle(fd) < 0) (void)std::freopen("NUL", s.mode, s.f);
  }
}

namespace {

// Windows keeps a process's parent id when the parent ends, and may give
// the id to a new process. So the parent is found once, and kept open: a
// handle also keeps its id from being reused.
struct parent {
  DWORD id = 0;
  HANDLE h = nullptr;  // null: not to be opened, its id is all there is
  bool gone = false;
  std::string name;          // its program's file name, from the snapshot
  bool started = false;      // its creation time is known
  FILETIME created{};
  FILETIME first{};          // its first child's creation (see first_child)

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
    std::vector<DWORD> siblings;  // this copy among them
    if (id != 0)
      for (BOOL more = ::Process32First(snap, &e); more; more = ::Process32Next(snap, &e)) {
        if (e.th32ProcessID == id) name = e.szExeFile;
        if (e.th32ParentProcessID == id) siblings.push_back(e.th32ProcessID);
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
    FILETIME mine{}, x{}, y{}, z{};
    if (::GetProcessTimes(::GetCurrentProcess(), &mine, &x, &y, &z) &&
        ::GetProcessTimes(h, &created, &x, &y, &z)) {
      started = true;
      if (::CompareFileTime(&created, &mine) > 0) gone = true;
    }
    if (started && !gone) first = first_child(siblings, mine);
  }

  // The creation of the parent's earliest child still there, at most
  // `mine`. A program starting its children reads its clock before the
  // first (the driver's figures count from there), but begins a good deal
  // earlier, under Wine tens of ms: its first child's creation is the
  // closer bound of the driver's start that never comes before it.
  FILETIME first_child(const std::vector<DWORD>& siblings, FILETIME mine) const {
    FILETIME best = mine, c{}, x{}, y{}, z{};
    for (DWORD sib : siblings) {
      const HANDLE s = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, sib);
      if (!s) continue;
      // One created before the parent holds a stale parent id.
      if (::GetProcessTimes(s, &c, &x, &y, &z) && ::CompareFileTime(&c, &created) >= 0 &&
          ::CompareFileTime(&c, &best) < 0)
        best = c;
      ::CloseHandle(s);
    }
    return best;
  }
  parent(const parent&) = delete;
  parent& operator=(const parent&) = delete;
  // The handle stays open until the process ends: the watch below waits on
  // it to the last.
};

parent& the_parent() {
  static parent p;
  return p;
}

[[noreturn]] void stop_now() {
  if (stop_path[0]) ::DeleteFileA(stop_path);
  // At once, from any thread: ExitProcess would first wait for the locks
  // that the main thread may hold.
  ::TerminateProcess(::GetCurrentProcess(), 1);
  for (;;) ::Sleep(INFINITE);
}

DWORD WINAPI watch(LPVOID h) {
  if (::WaitForSingleObject(static_cast<HANDLE>(h), INFINITE) == WAIT_OBJECT_0) stop_now();
  return 0;
}

BOOL WINAPI on_ctrl(DWORD) { stop_now(); }

}  // namespace

// Like a POSIX parent id, it changes when the parent ends: to 0, the id no
// program's parent has.
std::int64_t parent_id() {
  parent& p = the_parent();
  if (p.gone) return 0;
  if (p.h && ::WaitForSingleObject(p.h, 0) == WAIT_OBJECT_0) p.gone = true;
  return p.gone ? 0 : p.id;
}

parent_info parent_start() {
  parent& p = the_parent();
  parent_info pi;
  if (p.gone || !p.started) return pi;
  // The creation time is a reading of the system time, which moves in steps
  // of the system timer.
  DWORD step = 0, unused = 0;
  BOOL off = FALSE;
  if (!::GetSystemTimeAdjustment(&unused, &step, &off) || step == 0) step = 156250;
  // The precise system time where there is one, so that the only coarse
  // reading is the creation time itself.
  const std::int64_t now = now_ns();
  bool precise = false;
  const std::int64_t sys = system_ticks(precise);
  pi.known = true;
  pi.name = p.name;
  pi.start_ns = now - (sys - ticks(p.first)) * 100;
  pi.res_ns = std::int64_t{step} * 100;
  if (!precise) pi.res_ns *= 2;  // now's own reading is as coarse
  return pi;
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

void end_now(int status) {
  std::fflush(nullptr);
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  for (;;) ::Sleep(INFINITE);
}


void end_with_parent(std::int64_t parent_id_seen) {
  ::SetConsoleCtrlHandler(on_ctrl, TRUE);
  parent& p = the_parent();
  if (p.gone || parent_id() != parent_id_seen) stop_now();
  // A thread of its own that ends the copy when the parent's handle is
  // signalled, however the parent ended. Without a handle there is only
  // the check after the start allowance.
  if (p.h) {
    const HANDLE t = ::CreateThread(nullptr, 64 * 1024, watch, p.h,
                                    STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    if (t) ::CloseHandle(t);
  }
}

}  // namespace plat
