// The latency chart: the p50, p99 and p99.9 latencies against ops/s.
#pragma once

#include <string>
#include <vector>

#include "sweep/chart.h"
#include "sweep/points.h"

namespace sweep {

// The chart's axes, key and plot (script()'s data blocks), its texts in
// `tx`: each series' latencies against its ops/s, a line a percentile
// (and the reads' and the writes' p99 where the runs did both), each
// count named under its point.
std::string latency(const std::vector<series>& all, texts& tx);

}  // namespace sweep
