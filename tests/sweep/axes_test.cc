#include "sweep/axes.h"

#include <gtest/gtest.h>

// Ticks a reader takes in at once: round steps in plain digits or with
// k and M, latencies with their unit.
TEST(axes, readable_ticks) {
  struct {
    double v;
    const char* want;
  } si[] = {{0, "0"}, {2.5, "2.5"}, {999, "999"}, {20000, "20k"}, {102500, "102.5k"}, {1200000, "1.2M"},
            {1250000, "1.25M"}, {3e9, "3G"}};
  for (const auto& c : si) EXPECT_EQ(sweep::si(c.v), c.want) << c.v;
  struct {
    double ms;
    const char* want;
  } lat[] = {{0.0005, "500 ns"}, {0.002, "2 \u00b5s"}, {0.02, "20 \u00b5s"}, {0.5, "500 \u00b5s"},
             {1, "1 ms"}, {1.5, "1.5 ms"}, {200, "200 ms"}, {2000, "2 s"}};
  for (const auto& c : lat) EXPECT_EQ(sweep::latency_text(c.ms), c.want) << c.ms;
  const auto labels = [](const sweep::axis& a) {
    std::string s;
    for (const sweep::tick& t : a.ticks) s += (s.empty() ? "" : " ") + t.text;
    return s;
  };
  // From 0 to a round figure past the highest point, with room above it.
  EXPECT_EQ(labels(sweep::linear_axis(38438)), "0 10k 20k 30k 40k 50k");
  EXPECT_DOUBLE_EQ(sweep::linear_axis(38438).hi, 50000);
  EXPECT_EQ(labels(sweep::linear_axis(1150000)), "0 250k 500k 750k 1M 1.25M");
  EXPECT_EQ(labels(sweep::linear_axis(0)), "0 0.2 0.4 0.6 0.8 1 1.2");
  // 1, 2 and 5 of each decade with room around the points; the decades
  // alone over more than three.
  EXPECT_EQ(labels(sweep::latency_axis(0.066, 5.6)), "20 \u00b5s 50 \u00b5s 100 \u00b5s 200 \u00b5s 500 \u00b5s 1 ms 2 ms 5 ms 10 ms");
  EXPECT_DOUBLE_EQ(sweep::latency_axis(0.066, 5.6).lo, 0.02);
  EXPECT_DOUBLE_EQ(sweep::latency_axis(0.066, 5.6).hi, 10);
  EXPECT_EQ(labels(sweep::latency_axis(0.05, 90)), "10 \u00b5s 100 \u00b5s 1 ms 10 ms 100 ms 1 s");
  // Ratios about 1: 1, 2 and 5 of each decade where three of them fall in
  // the range, else the steps of a ratio near 1.
  EXPECT_EQ(labels(sweep::ratio_axis(0.3, 4)), "0.5 1 2 5");
  EXPECT_EQ(labels(sweep::ratio_axis(0.81, 1.3)), "0.7 0.8 0.9 1 1.1 1.25 1.5");
  EXPECT_EQ(labels(sweep::ratio_axis(1, 1)), "0.8 0.9 1 1.1 1.25");
  EXPECT_EQ(labels(sweep::ratio_axis(0.001, 1)), "0.001 0.01 0.1 1");
}
