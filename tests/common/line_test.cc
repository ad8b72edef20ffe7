#include "common/line.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// What the driver writes, the sweep reads back as it was printed.
TEST(line, read_back_as_written) {
  struct {
    std::int32_t copies;
    rav::figures f;
    const char* line;
  } cases[] = {
      {4, {10.5, 380.952380952, 761.904761905}, "    4\t            10.500\t 380.952\t   761.905\n"},
      {254, {0.001, 1e9, 4e12}, "    254\t            0.001\t 1000000000.000\t   4000000000000.000\n"},
      {4, {0, HUGE_VAL, HUGE_VAL}, "    4\t            0.000\t inf\t   inf\n"},
      {0, {std::nan(""), -0.0, -0.0}, "    0\t            nan\t -0.000\t   -0.000\n"},
      {-1, {-1, -4000, -HUGE_VAL}, "    -1\t            -1.000\t -4000.000\t   -inf\n"},
  };
  for (const auto& c : cases) {
    char buf[rav::line_max];
    const int n = rav::format_line(buf, sizeof buf, c.copies, c.f);
    const std::string written(buf, static_cast<std::size_t>(n));
    EXPECT_EQ(written, c.line);
    rav::line_read got;
    ASSERT_TRUE(rav::read_line(written.substr(0, written.size() - 1), got)) << written;
    EXPECT_EQ(got.copies, c.copies);
    const double want[3] = {c.f.ms_per_io, c.f.ios_per_sec, c.f.kb_per_sec};
    for (std::size_t k = 0; k < 3; ++k) {
      if (std::isnan(want[k])) {
        EXPECT_TRUE(std::isnan(got.figs[k].value));
      } else if (std::isinf(want[k])) {
        EXPECT_EQ(got.figs[k].value, want[k]);
      } else {
        EXPECT_NEAR(got.figs[k].value, want[k], 0.0005) << written;
        EXPECT_EQ(std::signbit(got.figs[k].value), std::signbit(want[k])) << written;
      }
    }
  }
}

}  // namespace
