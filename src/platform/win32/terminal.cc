#include "platform/terminal.h"

#include <windows.h>

namespace plat {

bool err_terminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace plat
