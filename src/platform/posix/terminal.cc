#include "platform/terminal.h"

#include <sys/ioctl.h>
#include <unistd.h>

namespace plat {

bool err_terminal() { return ::isatty(2) == 1; }

namespace {

int columns(int fd) {
  struct winsize w {};
  return ::ioctl(fd, TIOCGWINSZ, &w) == 0 ? w.ws_col : 0;
}

}  // namespace

int err_columns() { return columns(2); }
int out_columns() { return columns(1); }

}  // namespace plat
