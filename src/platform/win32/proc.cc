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

bool start(const char* file, const char* const* argv, proc& out, err& why) {
  if (::GetFileAttributesA(file) == INVALID_FILE_ATTRIBUTES) {
    why = static_cast<err>(::GetLastError());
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
    why = static_cast<err>(::GetLastError());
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

void report(const char* prefix, err why) {
  char text[512];
  std::fprintf(stderr, "%s: %s\n", prefix, err_text(why, text, sizeof text));
}

}  // namespace plat
