// The run clock.
#pragma once

#include <cstdint>

namespace plat {

// Whole seconds and milliseconds of a steady clock. Only the difference of
// two readings means anything; a change of the system time cannot move it.
struct clock_reading {
  std::int32_t secs;
  std::uint16_t ms;  // 0 to 999
};

clock_reading read_clock();

}  // namespace plat
