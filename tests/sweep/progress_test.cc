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
    bool starting;
    const char* host;
    int width;
    const char* want;
  } cases[] = {
      // Nothing done yet: no estimate; no rate before the run's second tick.
      {1, 1, 3, 0, 21, 0.2, -1, -1, false, "", 0, "copies 1, run 1 of 3: step 1 of 21, 0:00 elapsed"},
      {8, 2, 3, 10, 21, 12.4, 14.2, -1, false, "", 0,
       "copies 8, run 2 of 3: step 11 of 21, 0:12 elapsed, about 0:14 left"},
      {64, 3, 3, 20, 21, 3599.6, 180, -1, false, "", 0,
       "copies 64, run 3 of 3: step 21 of 21, 1:00:00 elapsed, about 3:00 left"},
      // A warm-up of --seconds, a step of its own.
      {8, 0, 3, 4, 8, 10, 10, -1, false, "", 0, "copies 8, warm-up: step 5 of 8, 0:10 elapsed, about 0:10 left"},
      {254, 1000, 1000, 1, 2, 7322, 7322, -1, false, "", 0,
       "copies 254, run 1000 of 1000: step 2 of 2, 2:02:02 elapsed, about 2:02:02 left"},
      // The run's rate, whole operations; with several hosts, whose it is.
      {4, 1, 3, 2, 9, 65, 0, 15234.5, false, "", 0,
       "copies 4, run 1 of 3: step 3 of 9, 15234 ops/s, 1:05 elapsed, about 0:00 left"},
      {4, 1, 3, 0, 9, 5, -1, 0, false, "", 0, "copies 4, run 1 of 3: step 1 of 9, 0 ops/s, 0:05 elapsed"},
      {12, 2, 2, 1, 2, 3, 1, 950, false, "node1:0", 0,
       "copies 12, run 2 of 2: step 2 of 2, 950 ops/s on node1:0, 0:03 elapsed, about 0:01 left"},
      // The copies waiting out the start allowance: no rate, not 0.
      {4, 1, 3, 0, 9, 2, -1, 0, true, "", 0, "copies 4, run 1 of 3: step 1 of 9, starting, 0:02 elapsed"},
      // Within a terminal's width less one: the steps go, then the time
      // elapsed, then the end is cut.
      {64, 3, 3, 20, 21, 3599.6, 180, 123456, false, "", 70,
       "copies 64, run 3 of 3: 123456 ops/s, 1:00:00 elapsed, about 3:00 left"},
      {64, 3, 3, 20, 21, 3599.6, 180, 123456, false, "", 69, "copies 64, run 3 of 3: 123456 ops/s, about 3:00 left"},
      {64, 3, 3, 20, 21, 3599.6, 180, 123456, false, "", 40, "copies 64, run 3 of 3: 123456 ops/s, ab"},
      {64, 3, 3, 20, 21, 3599.6, 180, -1, false, "", 64,
       "copies 64, run 3 of 3: 1:00:00 elapsed, about 3:00 left"},
      {8, 2, 3, 10, 21, 12.4, 14.2, -1, false, "", 67,
       "copies 8, run 2 of 3: step 11 of 21, 0:12 elapsed, about 0:14 left"},
      {8, 2, 3, 10, 21, 12.4, 14.2, -1, false, "", 66, "copies 8, run 2 of 3: 0:12 elapsed, about 0:14 left"},
      {254, 1000, 1000, 1, 2, 7322, 7322, 5, false, "", 20, "copies 254, run 100"},
      {8, 2, 3, 10, 21, 12.4, 14.2, -1, false, "", 1,
       "copies 8, run 2 of 3: step 11 of 21, 0:12 elapsed, about 0:14 left"},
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
    s.starting = c.starting;
    s.host = c.host;
    EXPECT_EQ(sweep::progress_text(s, c.width), c.want) << c.width;
  }
}

// The steps of a plain sweep of `copies`, as it runs them.
std::vector<sweep::step_plan> steps(const std::vector<int>& copies, int repeats, std::int64_t seconds,
                                    std::int32_t iters) {
  sweep::plan p;
  p.copies = copies;
  p.repeats = repeats;
  p.seconds = seconds;
  const std::vector<sweep::cell> cells = sweep::cells_of(p);
  return sweep::steps_of(sweep::schedule(p, cells.size()), cells, seconds, iters);
}

// The steps as the sweep runs them: a count's copies x iters each, or,
// with --seconds, its two warm-ups (the given iters, then half the
// seconds) and its runs of the seconds.
TEST(progress, steps_of_the_plan) {
  using v = std::vector<sweep::step_plan>;
  auto same = [](const v& a, const v& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
      if (a[i].work != b[i].work || a[i].secs != b[i].secs) return false;
    return true;
  };
  EXPECT_TRUE(same(steps({1, 8}, 2, 0, 100), v{{100, 0}, {100, 0}, {800, 0}, {800, 0}}));
  EXPECT_TRUE(same(steps({1, 8}, 1, 10, 100), v{{100, 0}, {0, 5}, {0, 10}, {800, 0}, {0, 5}, {0, 10}}));
  EXPECT_EQ(steps({1, 2, 4}, 3, 2, 10).size(), 3u * (sweep::warm_runs + 3));
  // The time a sweep of --seconds takes: each step its seconds and the start.
  EXPECT_EQ(sweep::planned_s(steps({1, 8}, 1, 10, 100), 3), 6 * 3 + 2 * (5 + 10));
}

// The time left, from the plan and the wall time of the steps done, each
// with the start allowance of 3 s: steps of work at the pace of the work
// done, steps of seconds at the pace the done ones kept.
TEST(progress, time_left_from_the_plan_and_the_steps_done) {
  using v = std::vector<sweep::step_plan>;
  const v iters = steps({1, 8}, 1, 0, 100);         // work 100 then 800
  const v secs = steps({1, 8}, 2, 10, 1000);        // 1000, 5 s, 10 s, 10 s, 8000, 5 s, ...
  struct {
    const char* what;
    v plan;
    std::vector<double> took;
    double in_s, want;
  } cases[] = {
      {"nothing done: not known", iters, {}, 1, -1},
      // 100 took 1 s after the allowance: 800 take 8.
      {"1 and 8 copies weigh 1 : 8", iters, {4}, 0, 3 + 8},
      {"the step under way, 5 s in", iters, {4}, 5, 6},
      {"one that takes longer leaves none", iters, {4}, 30, 0},
      {"all done", iters, {4, 11}, 0, 0},
      // The first warm-up of 1000 took 0.1 s: the second 3 + 5, the runs
      // 3 + 10 each, the next count's first warm-up 3 + 0.8.
      {"--seconds, after the first warm-up", secs, {3.1}, 0, 8 + 13 + 13 + 3.8 + 8 + 13 + 13},
      // Its second warm-up and a run lasting 20% over: the seconds to come
      // at that pace.
      {"--seconds, runs 20% long", secs, {3.1, 9, 15}, 0, 15 + 3.8 + 9 + 15 + 15},
      {"--seconds, under way", secs, {3.1, 9, 15}, 14, 1 + 3.8 + 9 + 15 + 15},
      {"--seconds, a first warm-up of no work is no pace", v{{0, 0}, {5, 0}}, {3}, 0, -1},
      {"runs of seconds before any work", v{{0, 10}, {0, 10}}, {}, 0, 26},
  };
  for (const auto& c : cases)
    EXPECT_NEAR(sweep::time_left(c.plan, c.took, c.in_s, 3), c.want, 1e-9) << c.what;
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
