// The charts of a comparison: each side's throughput and latency against
// copies on the same charts, and the ratios to the baseline with their
// intervals as error bars.
#pragma once

#include <string>
#include <vector>

#include "sweep/compare.h"
#include "sweep/points.h"

namespace sweep {

// Each side's series, their devices named with the side's label, so that
// the throughput and latency charts draw every side's lines together.
std::vector<series> side_series(const std::vector<labelled>& sides);

// The gnuplot script of PREFIX-ratio.png and .svg (`prefix` absolute): a
// line for each workload of each side against the baseline, of its ops/s
// and p99 ratios by copy count, its intervals as error bars (a point of
// one run a bar of none), and a line at 1; every text in the block of
// texts.
std::string ratio_script(const comparison& c, const std::string& prefix);

// Draws PREFIX-throughput, PREFIX-latency and PREFIX-ratio, each as .png
// and .svg, with `gnuplot`; false with the reason.
bool draw_comparison(const std::string& gnuplot, const std::vector<labelled>& sides, const comparison& c,
                     const std::string& prefix, std::string& why);

}  // namespace sweep
