#include "sweep/progress.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

TEST(progress, text) {
  struct {
    int copies, repeat, repeats, done, total;
    double elapsed, left, ops;
    const char* host;
    const char* want;
  } cases[] = {
      // Nothing done yet: no estimate; no rate before the run's second tick.
      {1, 1, 3, 0, 21, 0.2, -1, -1, "", "copies 1, run 1 of 3: step 1 of 21, 0:00 elapsed"},
      {8, 2, 3, 10, 21, 12.4, 14.2, -1, "", "copies 8, run 2 of 3: step 11 of 21, 0:12 elapsed, about 0:14 left"},
      {64, 3, 3, 20, 21, 3599.6, 180, -1, "",
       "copies 64, run 3 of 3: step 21 of 21, 1:00:00 elapsed, about 3:00 left"},
      // The warm-up of --seconds, a step of its own.
      {8, 0, 3, 4, 8, 10, 10, -1, "", "copies 8, warm-up: step 5 of 8, 0:10 elapsed, about 0:10 left"},
      {254, 1000, 1000, 1, 2, 7322, 7322, -1, "",
       "copies 254, run 1000 of 1000: step 2 of 2, 2:02:02 elapsed, about 2:02:02 left"},
      // The run's rate, whole operations; with several hosts, whose it is.
      {4, 1, 3, 2, 9, 65, 0, 15234.5, "",
       "copies 4, run 1 of 3: step 3 of 9, 15234 ops/s, 1:05 elapsed, about 0:00 left"},
      {4, 1, 3, 0, 9, 2, -1, 0, "", "copies 4, run 1 of 3: step 1 of 9, 0 ops/s, 0:02 elapsed"},
      {12, 2, 2, 1, 2, 3, 1, 950, "node1:0",
       "copies 12, run 2 of 2: step 2 of 2, 950 ops/s on node1:0, 0:03 elapsed, about 0:01 left"},
  };
  for (const auto& c : cases) {
    sweep::step_shown s;
    s.copies = c.copies;
    s.repeat = c.repeat;
    s.repeats = c.repeats;
    s.done = c.done;
    s.total = c.total;
    s.elapsed_s = c.elapsed;
    s.left_s = c.left;
    s.ops = c.ops;
    s.host = c.host;
    EXPECT_EQ(sweep::progress_text(s), c.want);
  }
}

TEST(progress, time_left_weighs_each_step_by_its_work) {
  struct {
    std::vector<double> work;
    int done;
    double done_s, now_s, want;
  } cases[] = {
      // Nothing done: not known.
      {{1, 2, 4}, 0, 0, 5, -1},
      // 1 unit took 10 s: 2 + 4 units to come, the 2 under way not begun.
      {{1, 2, 4}, 1, 10, 10, 60},
      // 5 s into the step of 2 units: 15 s of it left, then 40 s.
      {{1, 2, 4}, 1, 10, 15, 55},
      // The step under way takes longer than its pace says: only the steps
      // after it are left.
      {{1, 2, 4}, 1, 10, 100, 40},
      // Equal steps, as counts of equal copies and iters are.
      {{8, 8, 8, 8}, 2, 20, 20, 20},
      // Copies x operations: 1, 2 and 4 copies of 100, a warm-up of 10
      // before each count's runs.
      {{10, 100, 100, 20, 200, 200, 40, 400, 400}, 3, 42, 42, 1260 * 0.2},
      // The last step under way; all of them done.
      {{1, 1}, 1, 3, 4, 2},
      {{1, 1}, 2, 6, 6, 0},
      // Steps of no work done give no pace.
      {{0, 1}, 1, 3, 3, -1},
  };
  for (const auto& c : cases)
    EXPECT_DOUBLE_EQ(sweep::time_left(c.work, c.done, c.done_s, c.now_s), c.want)
        << c.done << " done, " << c.done_s << " s, now " << c.now_s;
}

TEST(progress, ops_rate_of_the_copies_in_both_readings) {
  using counts = std::vector<plat::io_count>;
  struct {
    counts before, now;
    double secs, want;
  } cases[] = {
      {{{10, 100}, {11, 50}}, {{10, 600}, {11, 550}}, 2, 500},
      // A copy that ended between them, and one that began, add nothing.
      {{{10, 100}, {11, 50}}, {{10, 600}, {12, 900}}, 1, 500},
      // Still starting: counts that have not moved.
      {{{10, 7}}, {{10, 7}}, 1, 0},
      // None in both, no time between them, or no copy with a count (a
      // system that keeps none): not known.
      {{{10, 100}}, {{11, 200}}, 1, -1},
      {{{10, 100}}, {{10, 200}}, 0, -1},
      {{{10, 0}, {11, 0}}, {{10, 0}, {11, 0}}, 1, -1},
      {{}, {}, 1, -1},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(sweep::ops_rate(c.before, c.now, c.secs), c.want);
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
