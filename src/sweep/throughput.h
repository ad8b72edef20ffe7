// The throughput chart: ops/s against copies.
#pragma once

#include <string>
#include <vector>

#include "sweep/chart.h"
#include "sweep/points.h"

namespace sweep {

// The bytes an operation moves, the same in every point of every series
// (the driver's KiB/s over its ops/s), to link an axis of MiB/s to the
// ops/s; 0 where they differ or cannot tell.
double bytes_per_op(const std::vector<series>& all);

// The chart's axes, key and plot (script()'s data blocks), its texts in
// `tx`: ops/s against copies, a line a series; the right axis the same
// in MiB/s where one block size holds for all.
std::string throughput(const std::vector<series>& all, texts& tx);

}  // namespace sweep
