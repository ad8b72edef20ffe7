#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

bool err_terminal() { return ::isatty(2) == 1; }

int err_columns() {
  struct winsize w {};
  return ::ioctl(2, TIOCGWINSZ, &w) == 0 ? w.ws_col : 0;
}

}  // namespace plat
