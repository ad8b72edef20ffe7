#include "sweep/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

TEST(progress, text) {
  struct {
    int copies, repeat, repeats, done, total;
    double elapsed;
    const char* want;
  } cases[] = {
      // Nothing done yet: no estimate.
      {1, 1, 3, 0, 21, 0.2, "copies 1, run 1 of 3: step 1 of 21, 0:00 elapsed"},
      {8, 2, 3, 10, 21, 12.4, "copies 8, run 2 of 3: step 11 of 21, 0:12 elapsed, about 0:14 left"},
      {64, 3, 3, 20, 21, 3599.6, "copies 64, run 3 of 3: step 21 of 21, 1:00:00 elapsed, about 3:00 left"},
      // The warm-up of --seconds, a step of its own.
      {8, 0, 3, 4, 8, 10, "copies 8, warm-up: step 5 of 8, 0:10 elapsed, about 0:10 left"},
      {254, 1000, 1000, 1, 2, 7322, "copies 254, run 1000 of 1000: step 2 of 2, 2:02:02 elapsed, about 2:02:02 left"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sweep::progress_text(c.copies, c.repeat, c.repeats, c.done, c.total, c.elapsed), c.want);
}

TEST(progress, clock) {
  EXPECT_EQ(sweep::clock_text(0), "0:00");
  EXPECT_EQ(sweep::clock_text(59.4), "0:59");
  EXPECT_EQ(sweep::clock_text(59.5), "1:00");
  EXPECT_EQ(sweep::clock_text(3600), "1:00:00");
  EXPECT_EQ(sweep::clock_text(-3), "0:00");
  EXPECT_EQ(sweep::clock_text(std::nan("")), "0:00");
}

TEST(progress, drawn_over_and_erased) {
  std::size_t shown = 0;
  EXPECT_EQ(sweep::redraw("abcdef", shown), "\rabcdef");
  EXPECT_EQ(shown, 6u);
  // A shorter line blanks what the longer one left.
  EXPECT_EQ(sweep::redraw("xyz", shown), "\rxyz   \rxyz");
  EXPECT_EQ(shown, 3u);
  EXPECT_EQ(sweep::redraw("12345", shown), "\r12345");
  EXPECT_EQ(sweep::erase(shown), "\r     \r");
  EXPECT_EQ(shown, 0u);
  EXPECT_EQ(sweep::erase(shown), "");
}

}  // namespace
