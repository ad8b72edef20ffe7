#include "sweep/offset.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

TEST(offset, the_other_clock_read_halfway_through_the_round_trip) {
  constexpr std::int64_t now = 1'800'000'000'000'000'000;  // a wall clock in ns, in 2027
  constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
  struct {
    std::int64_t sent, theirs, back, want;
  } cases[] = {
      {1000, 2000, 3000, 0},          // read at the middle: the same clock
      {1000, 2500, 3000, 500},        // ahead
      {1000, 1200, 3000, -800},       // behind
      {0, -7, 10, -12},               // behind by more than the trip
      {0, 1, 3, 0},                   // a trip of odd ns: halved down
      {now, now + 1042, now + 2000, 42},
      {top - 3000, top - 1995, top - 1000, 5},  // near the clock's end: no sum of readings
  };
  for (const auto& c : cases)
    EXPECT_EQ(sweep::clock_offset(c.sent, c.theirs, c.back), c.want) << c.sent << " " << c.theirs << " " << c.back;
}

}  // namespace
