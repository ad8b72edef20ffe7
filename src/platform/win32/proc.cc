#include "platform/proc.h"

#include <windows.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

// The longest command line CreateProcessA takes: 32767 characters with its
// terminating null.
constexpr std::size_t cmd_max = 32766;

// The C runtime's error number for a Windows error code whose C runtime
// text says the same, so that the report reads as on other platforms; 0
// for the others, which get the system's own text.
int to_errno(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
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
      return 0;
  }
}

// What the C runtime's splitting of a command line does to an argument
// placed in it as it is. Blanks and tabs end an argument, so an empty one
// is never seen; a double quote starts or ends quoting, or is kept when
// backslashes escape it. Backslashes are plain text anywhere else, so
// without a quote they need no escape.
passage::fault fault_of(const char* a) {
  if (*a == '\0') return passage::fault::empty;
  for (; *a; ++a) {
    if (*a == ' ') return passage::fault::blank;
    if (*a == '\t') return passage::fault::tab;
    if (*a == '"') return passage::fault::quote;
  }
  return passage::fault::none;
}

}  // namespace

passage check_passage(const char* const* argv) {
  passage g;
  std::size_t len = 0;
  for (int i = 0; argv[i]; ++i) {
    if (const passage::fault f = fault_of(argv[i]); f != passage::fault::none) {
      g.f = f;
      g.at = i;
      return g;
    }
    len += (i == 0 ? 0 : 1) + std::strlen(argv[i]);
  }
  if (len > cmd_max) {
    g.f = passage::fault::too_long;
    g.len = len;
    g.max = cmd_max;
  }
  return g;
}

// Windows has no signals; a process handle can always be waited for.
void prepare_starts() {}

bool start(const char* file, const char* const* argv, proc& out, cause& why) {
  if (::GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) {
    why = ::GetLastError();
    return false;
  }

  // One command line: the arguments joined by single blanks, none quoted;
  // the worker splits it again.
  std::array<char, cmd_max + 1> cmd;
  std::size_t len = 0;
  for (const char* const* a = argv; *a; ++a) {
    const std::size_t n = std::strlen(*a);
    const std::size_t sep = a == argv ? 0 : 1;
    if (len + sep + n > cmd_max) {
      // What CreateProcessA says of a line too long for it.
      why = ERROR_FILENAME_EXCED_RANGE;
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
    why = ::GetLastError();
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

const char* cause_text(cause why, char* buf, std::size_t size) {
  if (size == 0) return buf;
  const DWORD code = static_cast<DWORD>(why);
  if (const int e = to_errno(code)) {
    std::snprintf(buf, size, "%s", std::strerror(e));
    return buf;
  }
  // The system's text on one line (the width mask turns its line breaks
  // into blanks), and without its closing period, as the C runtime's are.
  DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK,
      nullptr, code, 0, buf, static_cast<DWORD>(size), nullptr);
  while (n > 0 && (buf[n - 1] == ' ' || buf[n - 1] == '\r' || buf[n - 1] == '\n')) --n;
  if (n > 0 && buf[n - 1] == '.') --n;
  if (n == 0) {
    std::snprintf(buf, size, "error %lu", static_cast<unsigned long>(code));
    return buf;
  }
  buf[n] = '\0';
  return buf;
}

void report(const char* prefix, cause why) {
  char text[512];
  std::fprintf(stderr, "%s: %s\n", prefix, cause_text(why, text, sizeof text));
}

}  // namespace plat
