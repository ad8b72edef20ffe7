#include "sweep/tally.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sweep/made.h"

namespace {

using namespace made;

TEST(tally, medians_of_good_runs_and_the_worst_copies) {
  // Three good runs of 2 copies; the third's second copy is slow and late.
  rec::record slow = copy(12, 900000);
  slow.read.lat = rec::hist();
  for (int i = 0; i < 7; ++i) slow.read.lat.add(5000000);
  slow.clock.end = slow.clock.begin + 40000000;
  sweep::run_result failed;
  failed.copies = 2;
  failed.repeat = 2;
  failed.why = "1 of 2 copies wrote no record";
  failed.figs[1].value = 1e9;  // never averaged in
  const std::vector<sweep::run_result> runs = {
      run(1, 1000, 4000, {copy(11, 0), copy(12, 100000)}), failed,
      run(3, 1100, 4400, {copy(11, 0), copy(12, 300000)}),
      run(4, 900, 3600, {copy(11, 0), slow})};
  const sweep::count_row c = sweep::tally(runs);
  EXPECT_EQ(c.copies, 2);
  EXPECT_EQ(c.runs, 4);
  EXPECT_EQ(c.good, 3);
  EXPECT_DOUBLE_EQ(c.ops, 1000);
  EXPECT_DOUBLE_EQ(c.kib, 4000);
  EXPECT_DOUBLE_EQ(c.ops_spread, 0.2);
  EXPECT_DOUBLE_EQ(c.kib_spread, 0.2);
  EXPECT_EQ(c.begin_spread, 900000);
  EXPECT_DOUBLE_EQ(c.slowest, 250.0);  // 10 operations in 40 ms
  ASSERT_EQ(c.failed.size(), 1u);
  EXPECT_EQ(c.failed[0].first, 2);
  EXPECT_EQ(c.failed[0].second, "1 of 2 copies wrote no record");
  // Percentiles of all 60 operations together: 7 of them took 5 ms.
  EXPECT_EQ(c.lat.max, 5000000u);
  EXPECT_EQ(c.lat.p50, 100000u);
  EXPECT_EQ(c.lat.p90, 5000000u);
  EXPECT_DOUBLE_EQ(c.lat.mean, (53 * 100000.0 + 7 * 5000000.0) / 60);

  // An even count of good runs: the middle two's mean.
  const sweep::count_row even =
      sweep::tally({run(1, 1000, 4000, {copy(11, 0)}), run(2, 2000, 8000, {copy(11, 0)})});
  EXPECT_DOUBLE_EQ(even.ops, 1500);
  EXPECT_DOUBLE_EQ(even.ops_spread, 1000.0 / 1500);

  const sweep::count_row none = sweep::tally({failed});
  EXPECT_EQ(none.good, 0);
  EXPECT_EQ(none.runs, 1);
  EXPECT_EQ(none.failed.size(), 1u);
}

// A count's buffered devices: those any good run's transfers were buffered
// on, each once; a failed run's are not its figures', and direct ones are
// not said.
TEST(tally, the_devices_its_good_runs_were_buffered_on) {
  using b = rec::buffering;
  auto with = [](rec::transfers t) {
    rec::record r = copy(11, 0);
    r.transfers = std::move(t);
    return r;
  };
  sweep::run_result failed = run(3, 1, 1, {with({{"w", b::no_direct}})});
  failed.ok = false;
  const sweep::count_row c =
      sweep::tally({run(1, 1000, 4000, {with({{"x", b::direct}, {"y", b::unaligned}})}), failed,
                    run(2, 1000, 4000, {with({{"x", b::direct}, {"y", b::unaligned}, {"z", b::no_direct}})})});
  ASSERT_EQ(c.buffered.size(), 2u);
  EXPECT_EQ(c.buffered[0].device, "y");
  EXPECT_EQ(c.buffered[0].how, b::unaligned);
  EXPECT_EQ(c.buffered[1].device, "z");
  EXPECT_EQ(c.buffered[1].how, b::no_direct);
  EXPECT_TRUE(sweep::tally({run(1, 1000, 4000, {with({{"x", b::direct}})})}).buffered.empty());
}

// The iters that make a run's window last what is asked, from the iters
// and windows of the runs before: at their pace, rounded up, never fewer
// than given nor more than the worker takes; as they were where the
// windows tell nothing.
TEST(iters_for, at_the_runs_pace) {
  const std::int64_t s = 1000000000;
  struct {
    std::int64_t iters;
    std::int64_t window, want;
    std::int32_t given, got;
  } cases[] = {
      {1000, s / 100, 2 * s, 1000, 200000},   // a warm-up of 10 ms
      {200000, 4 * s, 2 * s, 1000, 100000},   // a run twice too long
      {100000, 3 * s / 2, 2 * s, 1000, 133334},  // rounded up
      {10, s, s, 500, 500},                   // never below the given
      {10, 0, s, 5, 10},                      // a window of no time
      {10, -s, s, 50, 50},
      {1000, 1, 86400 * s, 1000, 2147483647},  // never above an int
      {3000000000, 20 * s, 2 * s, 1, 300000000},  // runs that did more than an int in all
      {3000000000, 0, 2 * s, 1, 2147483647},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sweep::iters_for(c.iters, c.window, c.want, c.given), c.got) << c.iters << " in " << c.window;
}

// A count's steadiness from its runs': not steady if any judged run was
// not, steady if every judged one was, too short only if none could be
// judged; a failed run counts for none.
TEST(tally, steady_of_the_count_from_every_run) {
  using sweep::steadiness;
  const steadiness y = steadiness::yes, n = steadiness::no, t = steadiness::too_short;
  struct {
    std::vector<steadiness> runs;
    steadiness want;
  } cases[] = {
      {{n, y}, n}, {{y, n}, n}, {{y, t}, y}, {{t, y}, y}, {{t, n}, n},
      {{n, t}, n}, {{t, t}, t}, {{y, y}, y}, {{n, n}, n},
  };
  for (const auto& c : cases) {
    std::vector<sweep::run_result> runs;
    for (const steadiness s : c.runs) {
      runs.push_back(run(static_cast<int>(runs.size()) + 1, 1000, 4000, {copy(11, 0)}));
      runs.back().steady = s;
    }
    EXPECT_EQ(sweep::tally(runs).steady, c.want) << sweep::steady_text(c.runs[0]) << ", " << sweep::steady_text(c.runs[1]);
    // A failed run after them changes nothing.
    sweep::run_result failed;
    failed.repeat = 3;
    failed.steady = steadiness::no;
    runs.push_back(failed);
    EXPECT_EQ(sweep::tally(runs).steady, c.want) << "with a failed run";
  }
}

// The windows of a count's runs, and the worst share of a run its copies'
// ends were apart: what the lines under the table say.
TEST(tally, windows_and_ends_apart) {
  sweep::run_result a = run(1, 1000, 4000, {copy(11, 0, 10), copy(12, 0, 10)});
  sweep::run_result b = run(2, 1000, 4000, {copy(11, 0, 10), copy(12, 0, 14)});
  const sweep::count_row c = sweep::tally({a, b});
  ASSERT_EQ(c.windows.size(), 2u);
  EXPECT_EQ(c.windows[0], (std::pair<int, std::int64_t>{1, 1000000}));
  EXPECT_EQ(c.windows[1], (std::pair<int, std::int64_t>{2, 1400000}));
  EXPECT_EQ(c.end_spread, 400000);
  EXPECT_EQ(c.end_window, 1400000);
  EXPECT_DOUBLE_EQ(c.ends_apart, 400000.0 / 1400000);
}

}  // namespace
