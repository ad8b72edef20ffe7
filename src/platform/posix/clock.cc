#include "platform/clock.h"

#include <ctime>

namespace plat {

clock_reading read_clock() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return {static_cast<std::int32_t>(ts.tv_sec),
          static_cast<std::uint16_t>(ts.tv_nsec / 1000000)};
}

}  // namespace plat
