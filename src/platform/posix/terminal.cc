#include "platform/terminal.h"

#include <unistd.h>

namespace plat {

bool err_terminal() { return ::isatty(2) == 1; }

}  // namespace plat
