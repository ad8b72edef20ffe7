// The JSON lines the sweep writes, one per run. Stable: scripts read
// them.
#pragma once

#include <string>

#include "sweep/row.h"

namespace sweep {

// What each line says it is: its format and the version of it, which
// goes up where a reader of the last could take a line's meaning wrong.
inline constexpr const char* run_format = "ravelor-sweep-run";
inline constexpr unsigned run_version = 1;

// A run's line.
std::string json_row(const row& r);
// A run's operations a second over time, as its JSON line carries them;
// null without slots.
std::string slots_json(const slots& t);
// The latency over time of a run's slots, as its JSON line has it: null
// where there is none.
std::string latency_over_time_json(const slots& t);
// Each host's devices over those slots of `width_ns`, as the line has
// them: null where there are none.
std::string device_over_time_json(const std::vector<disk_line>& lines, std::int64_t width_ns);

}  // namespace sweep
