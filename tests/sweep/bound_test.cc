#include "sweep/bound.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::int64_t s = 1'000'000'000;

TEST(bound, expected_time_of_a_run) {
  struct {
    sweep::pace last;
    int copies;
    std::int32_t iters;
    std::int64_t seconds;
    std::int64_t want;
  } cases[] = {
      {{}, 1, 100, 0, 0},             // the first run: not known
      {{}, 4, 100, 10, 10 * s},       // a timed run's first: its seconds
      {{1, 100, 2 * s}, 1, 100, 0, 2 * s},
      {{1, 100, 2 * s}, 4, 100, 0, 8 * s},  // more copies: as long as their number says at most
      {{2, 100, 3 * s}, 3, 100, 0, 4 * s + s / 2},
      {{8, 100, 2 * s}, 1, 100, 0, 2 * s},  // fewer: each copy no quicker than before
      {{2, 100, 3 * s}, 2, 1000, 0, 30 * s},  // more iters: as much longer
      {{2, 1000, 3 * s}, 4, 100, 0, s * 6 / 10},
      {{4, 100, 3 * s}, 4, 100, 10, 10 * s},
      {{4, 100, 30 * s}, 4, 100, 10, 30 * s},  // a pace slower than --seconds says: the pace
  };
  for (const auto& c : cases)
    EXPECT_EQ(sweep::expected_ns(c.last, c.copies, c.iters, c.seconds), c.want)
        << c.last.copies << " copies of " << c.last.iters << " iters in " << c.last.ns << " ns, then " << c.copies
        << " of " << c.iters << ", --seconds " << c.seconds;
}

TEST(bound, a_host_held_up_still_finishes_and_a_hung_one_ends_soon) {
  // A host paused 15 s in a 2 s run is no hang; one that hangs ends the
  // job within 2 minutes of when its run should have ended.
  for (const std::int64_t expected : {std::int64_t{0}, 2 * s, 3600 * s}) {
    const sweep::limit l = sweep::run_limit(expected, 0);
    EXPECT_GE(l.until_ns, expected + 15 * s) << expected;
    EXPECT_LE(l.until_ns, expected + 120 * s) << expected;
    // Not known: as long again past the slowest host's report so far.
    EXPECT_GE(l.after_last_ns, 15 * s);
    EXPECT_LE(l.after_last_ns, 120 * s);
  }
  // Given: exactly that, whatever was expected.
  const sweep::limit g = sweep::run_limit(3600 * s, 5);
  EXPECT_EQ(g.until_ns, 5 * s);
  EXPECT_EQ(g.after_last_ns, 0);
}

}  // namespace
