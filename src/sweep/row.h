// A run's outcome as the sweep's files and charts show it.
#pragma once

#include <cstdint>

#include "record/merge.h"
#include "sweep/result.h"

namespace sweep {

// The latencies' mean and largest: without the ramp where over_time could
// leave it out, else the histogram's (`p`, of every operation).
double lat_mean(const run_result& r, const rec::percentiles& p);
std::uint64_t lat_max(const run_result& r, const rec::percentiles& p);

}  // namespace sweep
