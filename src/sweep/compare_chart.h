// The charts of a comparison: each side's throughput and latency against
// copies on the same charts, and the ratios to the baseline with their
// intervals as error bars.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "sweep/compare.h"
#include "sweep/plot.h"
#include "sweep/points.h"

namespace sweep {

// The series of each side's rows, their devices named with its label, so
// that the throughput and latency charts draw every side's lines
// together: a chart_maker a side, given its rows as they are read.
class side_series {
 public:
  // The rows of the side `label` from here on.
  void side(const std::string& label);
  void add(const row& r);
  // Every side's series, in their order.
  std::vector<series> made() const;

 private:
  std::vector<std::string> labels_;
  std::vector<std::unique_ptr<chart_maker>> makers_;
};

// The gnuplot script of PREFIX-ratio.png and .svg (`prefix` absolute): a
// line for each workload of each side against the baseline, of its ops/s
// and p99 ratios by copy count, its intervals as error bars (a point of
// one run a bar of none), and a line at 1; every text in the block of
// texts.
std::string ratio_script(const comparison& c, const std::string& prefix);

// Draws PREFIX-throughput, PREFIX-latency and PREFIX-ratio, each as .png
// and .svg, with `gnuplot`; false with the reason.
bool draw_comparison(const std::string& gnuplot, const side_series& sides, const comparison& c,
                     const std::string& prefix, std::string& why);

}  // namespace sweep
