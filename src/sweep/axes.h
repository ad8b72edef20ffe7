// The charts' axes: their ranges and round ticks, and the figures on them.
#pragma once

#include <string>
#include <vector>

namespace sweep {

// An axis as a chart draws it: its range and its ticks, each labelled.
struct tick {
  double at;
  std::string text;
};
struct axis {
  double lo = 0, hi = 1;
  std::vector<tick> ticks;
};
// From 0 to a round figure above `max`, some five to ten ticks of 1, 2,
// 2.5 or 5 times a power of ten, labelled as si() writes them.
axis linear_axis(double max);
// `v` in plain digits below 1000, else with k, M, G or T: "0", "2.5",
// "20k", "1.25M".
std::string si(double v);
// A log axis of latencies (ms) with room around `lo` to `hi`: its ticks
// on 1, 2 and 5 of each decade (on the decades alone where it spans more
// than three), each with its unit.
axis latency_axis(double lo, double hi);
// A latency (ms) with its unit: "500 ns", "20 µs", "1.5 ms", "2 s".
std::string latency_text(double ms);

// A log axis of ratios about `lo` to `hi` (1 among them): a ratio of 0.5
// as far below the baseline's line as one of 2 above it. Its ticks on 1, 2
// and 5 of each decade (on the decades alone where it spans more than
// three); where fewer than three of those fall in it, as about ratios near
// 1, on 0.5, 0.6, 0.7, 0.8, 0.9, 1, 1.1, 1.25, 1.5 and 2 instead.
axis ratio_axis(double lo, double hi);

// `v` to `decimals` places, without the zeros at its end.
std::string trimmed(double v, int decimals);

}  // namespace sweep
