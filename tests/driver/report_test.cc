#include "driver/report.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rav::run_params params(std::int32_t numprocs, std::int32_t iters, std::int32_t blksz) {
  rav::run_params p;
  p.numprocs = numprocs;
  p.iters = iters;
  p.blksz = blksz;
  p.total_ios = std::int64_t{iters} * numprocs;
  return p;
}

std::string line(const rav::run_params& p, plat::clock_reading a, plat::clock_reading b) {
  char buf[256];
  int n = rav::format_line(buf, sizeof buf, p.numprocs, rav::compute(p, rav::elapsed_secs(a, b)));
  return std::string(buf, static_cast<std::size_t>(n));
}

TEST(elapsed_secs, allowance_and_borrow) {
  struct {
    plat::clock_reading a, b;
    double want;
  } cases[] = {
      // The milliseconds are scaled by the single-precision 0.001,
      // 0.0010000000474974513, in double arithmetic.
      {{1000, 250}, {1013, 750}, 10.500000023748726},
      {{1000, 900}, {1010, 100}, 6.2000000094994903},
      {{1000, 0}, {1003, 0}, 0.0},
      {{1000, 999}, {1004, 0}, 0.0010000000474974513},
      {{1000, 500}, {1000, 500}, -3.0},
      {{1000, 500}, {1001, 0}, -2.4999999762512743},
  };
  for (const auto& c : cases) EXPECT_EQ(rav::elapsed_secs(c.a, c.b), c.want);
}

TEST(result_line, golden) {
  struct {
    rav::run_params p;
    plat::clock_reading a, b;
    const char* want;
  } cases[] = {
      {params(4, 1000, 2048), {1000, 250}, {1013, 750},
       "    4\t            10.500\t 380.952\t   761.905\n"},
      {params(4, 1000, 2048), {1000, 900}, {1010, 100},
       "    4\t            6.200\t 645.161\t   1290.323\n"},
      // The rate is rounded to single precision before it is multiplied.
      {params(4, 100000, 65536), {1000, 0}, {1035, 400},
       "    4\t            0.324\t 12345.679\t   790123.438\n"},
      {params(4, 1000, 2048), {1000, 0}, {1003, 0}, "    4\t            0.000\t inf\t   inf\n"},
      {params(4, 1000, 2048), {1000, 0}, {1002, 0}, "    4\t            -1.000\t -4000.000\t   -8000.000\n"},
      {params(0, 1000, 4096), {1000, 0}, {1000, 2}, "    0\t            nan\t -0.000\t   -0.000\n"},
      {params(4, 0, 4096), {1000, 0}, {1005, 0}, "    4\t            inf\t 0.000\t   0.000\n"},
      // half a kilobyte per operation, never 0
      {params(1, 1000, 512), {0, 0}, {4, 0}, "    1\t            1.000\t 1000.000\t   500.000\n"},
      // iters x numprocs past 32 bits
      {params(254, 2147483647, 4096), {0, 0}, {1003, 0},
       "    254\t            0.000\t 545460846.338\t   2181843456.000\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(line(c.p, c.a, c.b), c.want);
}

TEST(result_line, negative_count_follows_the_formulas) {
  // No copy starts; the figures are what the arithmetic gives.
  EXPECT_EQ(line(params(-2, 100, 4096), {1000, 0}, {1000, 0}),
            "    -2\t            -30.000\t 66.667\t   266.667\n");
}

TEST(starts_line, only_past_the_allowance) {
  struct {
    plat::clock_reading a, b;
    int started;
    const char* want;
  } cases[] = {
      {{1000, 250}, {1003, 662}, 254,
       "Error:  starting 254 copies took 3.412 s, longer than the 3 s start allowance\n"},
      // with a borrow, and one copy
      {{1000, 900}, {1004, 0}, 1,
       "Error:  starting 1 copy took 3.100 s, longer than the 3 s start allowance\n"},
      {{1000, 999}, {1004, 0}, 2,
       "Error:  starting 2 copies took 3.001 s, longer than the 3 s start allowance\n"},
      // a whole minute and more
      {{0, 0}, {75, 5}, 8,
       "Error:  starting 8 copies took 75.005 s, longer than the 3 s start allowance\n"},
      // exactly the allowance, and less, are no fault
      {{1000, 250}, {1003, 250}, 254, ""},
      {{1000, 900}, {1003, 899}, 254, ""},
      {{1000, 0}, {1000, 0}, 0, ""},
  };
  for (const auto& c : cases) {
    char buf[rav::line_max];
    const int n = rav::starts_line(buf, sizeof buf, c.a, c.b, c.started);
    EXPECT_EQ(std::string(buf, static_cast<std::size_t>(n)), c.want);
    EXPECT_STREQ(buf, c.want);
  }
}

TEST(result_line, largest_figures_fit) {
  // 2^31 seconds for one operation; 254 x 2^31 operations of 2^31 bytes in
  // a millisecond.
  char buf[rav::line_max];
  rav::figures f{-2147483648e3, -545460846592e3, -1.1e24};
  int n = rav::format_line(buf, sizeof buf, INT32_MIN, f);
  EXPECT_LT(n, static_cast<int>(sizeof buf) - 1);
  EXPECT_EQ(buf[n - 1], '\n');
}

}  // namespace
