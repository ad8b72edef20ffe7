#include "platform/terminal.h"

#include <windows.h>

namespace plat {

bool err_terminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

namespace {

int columns(DWORD which) {
  CONSOLE_SCREEN_BUFFER_INFO i;
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(which), &i)) return 0;
  return i.srWindow.Right - i.srWindow.Left + 1;
}

}  // namespace

int err_columns() { return columns(STD_ERROR_HANDLE); }
int out_columns() { return columns(STD_OUTPUT_HANDLE); }

}  // namespace plat
