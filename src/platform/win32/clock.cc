#include "platform/clock.h"

#include <windows.h>

namespace plat {

clock_reading read_clock() {
  // The performance counter is steady and far finer than the 1 ms steps of
  // the calendar clock.
  LARGE_INTEGER freq, now;
  ::QueryPerformanceFrequency(&freq);
  ::QueryPerformanceCounter(&now);
  const std::int64_t f = freq.QuadPart;
  const std::int64_t t = now.QuadPart;
  // Remainder first, so the scaling to milliseconds cannot overflow.
  return {static_cast<std::int32_t>(t / f),
          static_cast<std::uint16_t>(t % f * 1000 / f)};
}

}  // namespace plat
