#include "platform/portable/stop.h"

#include <cstddef>

#include "platform/self.h"

namespace plat {

char stop_path[4096];

void remove_on_stop(const char* path) {
  std::size_t i = 0;
  if (path)
    for (; path[i] && i + 1 < sizeof stop_path; ++i) stop_path[i] = path[i];
  stop_path[i] = '\0';
}

}  // namespace plat
