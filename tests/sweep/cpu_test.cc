#include "sweep/cpu.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// A copy's record of its CPU use at its end (and at its begin, where
// `begun`), its operations begun at 1.5 s and ended `span` later.
rec::record with(std::int64_t user, std::int64_t sys, std::int64_t vol, std::int64_t invol,
                 std::int64_t span = 1000000000, rec::cpu_time begun = {}) {
  rec::record r;
  r.cpu = {user, sys, vol, invol};
  r.cpu_begun = begun;
  r.clock = {1000000000, 1500000000, 1500000000 + span};
  return r;
}

// Known samples of the copies' records and of the machine's readings, and
// the figures a row says of them.
TEST(cpu, figures_of_known_samples) {
  const double no = std::nan("");
  struct row {
    std::vector<rec::record> copies;
    std::uint64_t ops;
    sweep::cpu_figures want;
  } rows[] = {
      // Two copies of 1 s each: 0.3 + 0.1 s of user time, 0.5 + 0.2 s of
      // system time; 4000 operations, 2000 waits and 40 preemptions.
      {{with(300000000, 500000000, 1500, 30), with(100000000, 200000000, 500, 10)},
       4000,
       {0.4, 0.7, 0.2, 0.35, 0.8, 0.5, 0.01, no, no}},
      // What a copy used before its begin (its setup, its start) is not
      // its operations': 0.3 s of user and 0.05 s of system time, 6
      // waits and 2 preemptions of 1 s.
      {{with(800000000, 100000000, 10, 3, 1000000000, {500000000, 50000000, 4, 1})},
       6,
       {0.3, 0.05, 0.3, 0.05, 0.35, 1, 1.0 / 3, no, no}},
      // Copies of spans apart: shares of the mean span (1.5 s), the
      // busiest of its own.
      {{with(600000000, 0, 0, 0, 1000000000), with(300000000, 0, 0, 0, 2000000000)},
       10,
       {0.6, 0, 0.3, 0, 0.6, 0, 0, no, no}},
      // A worker that counts no switches (Windows): the times alone.
      {{with(200000000, 0, -1, -1), with(200000000, 0, 3, 0)}, 10, {0.4, 0, 0.2, 0, 0.2, no, no, no, no}},
      // An older record that tells no CPU time: none of it.
      {{with(-1, -1, -1, -1), with(5, 5, 5, 5)}, 10, {no, no, no, no, no, no, no, no, no}},
      // No span, no operations.
      {{with(5, 5, 5, 5, 0)}, 0, {no, no, no, no, no, no, no, no, no}},
      {{}, 10, {no, no, no, no, no, no, no, no, no}},
  };
  auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : std::abs(a - b) < 1e-12; };
  int i = 0;
  for (const row& r : rows) {
    const sweep::cpu_figures f = sweep::figures_of(sweep::cpu_of(r.copies), r.ops, no, no);
    EXPECT_PRED2(same, f.user, r.want.user) << "row " << i;
    EXPECT_PRED2(same, f.sys, r.want.sys) << "row " << i;
    EXPECT_PRED2(same, f.copy_user, r.want.copy_user) << "row " << i;
    EXPECT_PRED2(same, f.copy_sys, r.want.copy_sys) << "row " << i;
    EXPECT_PRED2(same, f.copy_most, r.want.copy_most) << "row " << i;
    EXPECT_PRED2(same, f.voluntary_per_op, r.want.voluntary_per_op) << "row " << i;
    EXPECT_PRED2(same, f.involuntary_per_op, r.want.involuntary_per_op) << "row " << i;
    ++i;
  }
  // Hosts together: sums, the largest copy, and what one does not tell.
  const sweep::copies_cpu a{1, 2, 3, 4, 2, 100, 0.5}, b{10, 20, 30, -1, 1, 50, 0.75};
  const sweep::copies_cpu t = sweep::together(a, b);
  EXPECT_EQ(t.user_ns, 11);
  EXPECT_EQ(t.sys_ns, 22);
  EXPECT_EQ(t.voluntary, 33);
  EXPECT_EQ(t.involuntary, -1);
  EXPECT_EQ(t.copies, 3);
  EXPECT_EQ(t.span_ns, 150);
  EXPECT_EQ(t.most, 0.75);
}

TEST(cpu, the_machines_share_and_what_was_beyond_the_copies) {
  const double no = std::nan("");
  struct row {
    plat::cpu_ticks before, after;
    std::int64_t cpu_ns;
    int procs;
    std::int64_t span_ns;
    double busy, beyond;
  } rows[] = {
      // 4 processors 2 s: 8 s in all, 6 s busy; the copies 1 s of it.
      {{100, 1000}, {700, 1800}, 1000000000, 4, 2000000000, 0.75, 0.625},
      // The copies all of it: nothing beyond, never below nothing.
      {{0, 0}, {400, 800}, 2000000000, 2, 2000000000, 0.5, 0},
      {{0, 0}, {400, 800}, 3000000000, 2, 2000000000, 0.5, 0},
      // Readings that tell nothing: the second not after the first.
      {{5, 10}, {5, 10}, 1, 1, 1, no, no},
      {{5, 10}, {4, 20}, 1, 1, 1, no, no},
      // Copies' time or processors not known.
      {{0, 0}, {1, 2}, -1, 2, 1, 0.5, no},
      {{0, 0}, {1, 2}, 1, 0, 1, 0.5, no},
  };
  auto same = [](double a, double b) { return std::isnan(a) ? std::isnan(b) : std::abs(a - b) < 1e-12; };
  int i = 0;
  for (const row& r : rows) {
    const double busy = sweep::busy_share(r.before, r.after);
    EXPECT_PRED2(same, busy, r.busy) << "row " << i;
    EXPECT_PRED2(same, sweep::beyond_copies(busy, r.cpu_ns, r.procs, r.span_ns), r.beyond) << "row " << i;
    ++i;
  }
}

}  // namespace
