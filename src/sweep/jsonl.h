// The JSON lines the sweep writes, one per run. Stable: scripts read
// them.
#pragma once

#include <string>

#include "sweep/result.h"
#include "sweep/series.h"

namespace sweep {

// A run's line.
std::string json_row(const run_result& r);
// A run's operations a second over time, as its JSON line carries them:
// the bins' width, how many of them the run held whole (the last may hold
// only part of it), and the rates; null without slots.
std::string series_json(const timeline& t);

}  // namespace sweep
