#include "platform/error.h"

#include <windows.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace plat {

namespace {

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

}  // namespace

const char* err_text(err e, char* buf, std::size_t size) {
  if (size == 0) return buf;
  const DWORD code = static_cast<DWORD>(e);
  if (const int c = to_errno(code)) {
    std::snprintf(buf, size, "%s", std::strerror(c));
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

std::string err_text(err e) {
  char buf[512];
  return err_text(e, buf, sizeof buf);
}

}  // namespace plat
