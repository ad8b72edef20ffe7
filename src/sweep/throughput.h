// The throughput chart: ops/s against copies.
#pragma once

#include <string>
#include <vector>

#include "sweep/chart.h"
#include "sweep/points.h"

namespace sweep {

// The chart's axes, key and plot (script()'s data blocks), its texts in
// `tx`: ops/s against copies, a line a series; the right axis the same
// in MiB/s where one block size holds for all.
std::string throughput(const std::vector<series>& all, texts& tx);

}  // namespace sweep
