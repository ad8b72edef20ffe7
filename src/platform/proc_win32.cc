#include "platform/proc.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// The C runtime's error number nearest to a Windows error code, so that the
// report reads the same as on other platforms.
int to_errno(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return EACCES;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_COMMITMENT_LIMIT:
      return ENOMEM;
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_BAD_FORMAT:
      return ENOEXEC;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_NO_PROC_SLOTS:
    case ERROR_MAX_THRDS_REACHED:
      return EAGAIN;
    default:
      return EINVAL;
  }
}

}  // namespace

// Windows has no signals; a process handle can always be waited for.
void prepare_starts() {}

bool start(const char* file, const char* const* argv, proc& out) {
  if (::GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) {
    errno = to_errno(::GetLastError());
    return false;
  }

  // One command line: the arguments joined by single blanks, none quoted;
  // the worker splits it again. The longest a process may be given.
  std::array<char, 32768> cmd;
  std::size_t len = 0;
  for (const char* const* a = argv; *a; ++a) {
    const std::size_t n = std::strlen(*a);
    const std::size_t sep = a == argv ? 0 : 1;
    if (len + sep + n >= cmd.size()) {
      errno = E2BIG;
      return false;
    }
    if (sep) cmd[len++] = ' ';
    std::memcpy(cmd.data() + len, *a, n);
    len += n;
  }
  cmd[len] = '\0';

  // The application name is taken from the current directory; Windows
  // searches no path for it.
  STARTUPINFOA si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!::CreateProcessA(file, cmd.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si,
                        &pi)) {
    errno = to_errno(::GetLastError());
    return false;
  }
  ::CloseHandle(pi.hThread);
  out = reinterpret_cast<proc>(pi.hProcess);
  return true;
}

ended wait(proc p) {
  const HANDLE h = reinterpret_cast<HANDLE>(p);
  DWORD code = 0;
  const bool done = ::WaitForSingleObject(h, INFINITE) == WAIT_OBJECT_0 &&
                    ::GetExitCodeProcess(h, &code);
  ::CloseHandle(h);
  if (!done) return ended::lost;
  // Exception codes (0xC0000005 and the like) are non-zero too.
  return code == 0 ? ended::ok : ended::failed;
}

void report(const char* prefix) { std::perror(prefix); }

}  // namespace plat
