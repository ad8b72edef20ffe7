#include "platform/steady.h"

#include <ctime>

namespace plat {

// The clock of /proc's start times, which counts on through a suspend as
// those do, so that a parent's start can be compared with it.
std::int64_t now_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_BOOTTIME, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

}  // namespace plat
