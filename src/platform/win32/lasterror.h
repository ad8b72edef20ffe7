// The system's text of the calling thread's last error, on one line and
// without its closing period; "error N" where the system has none.
// Internal to the Windows files of the companions' platform layer.
#pragma once

#include <windows.h>

#include <string>

namespace plat {

inline std::string last_error_text() {
  const DWORD code = ::GetLastError();
  char buf[512] = {};
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buf, sizeof buf, nullptr);
  while (n > 0 && (buf[n - 1] == '\n' || buf[n - 1] == '\r' || buf[n - 1] == ' ' || buf[n - 1] == '.'))
    buf[--n] = '\0';
  return n ? std::string(buf) : "error " + std::to_string(code);
}

}  // namespace plat
