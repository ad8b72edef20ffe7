#include "driver/fail.h"

#include <cstdio>
#include <cstdlib>

namespace rav {

void fail_exit() {
  std::fflush(stdout);
  std::exit(1);
}

}  // namespace rav
