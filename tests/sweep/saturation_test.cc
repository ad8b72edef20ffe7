#include "sweep/saturation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

// A count whose good runs had these ops/s (none: every run failed), and
// operations of `p99_us` microseconds.
struct count {
  int copies;
  std::vector<double> ops;
};

std::vector<sweep::count_row> rows(const std::vector<count>& counts, std::uint64_t p99_us = 1000) {
  std::vector<sweep::count_row> out;
  for (const count& c : counts) {
    std::vector<sweep::run_result> runs;
    for (std::size_t r = 0; r < (c.ops.empty() ? 1 : c.ops.size()); ++r) {
      sweep::run_result x;
      x.copies = c.copies;
      x.repeat = static_cast<int>(r) + 1;
      x.ok = !c.ops.empty();
      if (!x.ok) x.why = "told to fail";
      if (x.ok) {
        x.figs[1].value = c.ops[r];
        for (int k = 0; k < 100; ++k) x.sum.all.add(p99_us * 1000);
      }
      runs.push_back(x);
    }
    out.push_back(sweep::tally(runs));
  }
  return out;
}

TEST(saturation, table_of_sweeps) {
  struct {
    const char* what;
    std::vector<count> counts;
    const char* want;
  } cases[] = {
      {"flat from the start", {{1, {1000}}, {2, {1050}}, {4, {1020}}, {8, {1090}}},
       "saturates at 1 copies: 1000.0 ops/s, p99 1.000 ms\n"},
      {"grows to 8", {{1, {100}}, {2, {200}}, {4, {400}}, {8, {800}}, {16, {840}}, {32, {860}}, {64, {870}}},
       "saturates at 8 copies: 800.0 ops/s, p99 1.000 ms\n"},
      {"never", {{1, {100}}, {2, {190}}, {4, {350}}, {8, {600}}},
       "does not saturate by 8 copies: doubling the copies still adds 10% or more to ops/s\n"},
      // 10% exactly is still a gain.
      {"10% is a gain", {{1, {1000}}, {2, {1100}}}, "does not saturate by 2 copies: doubling the copies still adds 10% or more to ops/s\n"},
      {"just under 10%", {{1, {1000}}, {2, {1099.9}}}, "saturates at 1 copies: 1000.0 ops/s, p99 1.000 ms\n"},
      // The medians of the repeats count, not one stray run: 4 copies
      // had a run far above the rest, 8 one far below.
      {"noisy repeats",
       {{1, {100, 140, 90}}, {2, {210, 190, 260}}, {4, {400, 990, 380}}, {8, {420, 100, 415}}, {16, {430, 440, 436}}},
       "saturates at 4 copies: 400.0 ops/s, p99 1.000 ms\n"},
      // A dip that a later count climbs out of is no saturation.
      {"a dip", {{1, {100}}, {2, {200}}, {4, {190}}, {8, {400}}, {16, {420}}},
       "saturates at 8 copies: 400.0 ops/s, p99 1.000 ms\n"},
      // Every count of twice the copies or more is judged, not the last
      // alone: 4 copies' 105 would make 1 copy the point.
      {"every larger count", {{1, {100}}, {2, {150}}, {4, {105}}},
       "saturates at 2 copies: 150.0 ops/s, p99 1.000 ms\n"},
      // Counts that do not double: 3 is judged against 6 and 12.
      {"no doubling list", {{1, {100}}, {3, {300}}, {5, {450}}, {6, {320}}, {12, {310}}},
       "saturates at 3 copies: 300.0 ops/s, p99 1.000 ms\n"},
      // Failed counts are left out, on either side.
      {"failed counts", {{1, {100}}, {2, {}}, {4, {400}}, {8, {410}}, {16, {}}},
       "saturates at 4 copies: 400.0 ops/s, p99 1.000 ms\n"},
      {"one count", {{8, {800}}}, "saturation not known: no count with good runs is twice another or more\n"},
      {"none twice another", {{4, {400}}, {6, {600}}, {7, {610}}},
       "saturation not known: no count with good runs is twice another or more\n"},
      {"all failed", {{1, {}}, {2, {}}}, "saturation not known: no count with good runs is twice another or more\n"},
      // The order of the counts given does not matter.
      {"given high to low", {{16, {840}}, {8, {800}}, {4, {400}}, {2, {200}}, {1, {100}}},
       "saturates at 8 copies: 800.0 ops/s, p99 1.000 ms\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::saturation_line(rows(c.counts)), c.want) << c.what;
}

TEST(saturation, p99_is_the_counts_own) {
  EXPECT_EQ(sweep::saturation_line(rows({{1, {100}}, {2, {101}}}, 2500)),
            "saturates at 1 copies: 100.0 ops/s, p99 2.500 ms\n");
}

TEST(saturation, rates_that_are_not_numbers_are_left_out) {
  const double inf = HUGE_VAL;
  const sweep::saturation s = sweep::saturates({{1, 100}, {2, inf}, {4, 105}, {8, std::nan("")}});
  EXPECT_TRUE(s.judged);
  EXPECT_EQ(s.copies, 1);
}

}  // namespace
