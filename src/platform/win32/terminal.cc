#include "platform/terminal.h"

#include <windows.h>

namespace plat {

bool err_terminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

int err_columns() {
  CONSOLE_SCREEN_BUFFER_INFO i;
  if (!::GetConsoleScreenBufferInfo(::GetStdHandle(STD_ERROR_HANDLE), &i)) return 0;
  return i.srWindow.Right - i.srWindow.Left + 1;
}

}  // namespace plat
