// The JSON lines the sweep writes, one per run. Stable: scripts read
// them.
#pragma once

#include <string>

#include "sweep/row.h"

namespace sweep {

// A run's line.
std::string json_row(const row& r);
// A run's operations a second over time, as its JSON line carries them;
// null without slots.
std::string slots_json(const slots& t);

}  // namespace sweep
