// The devices' part of the setup (all a copy does before its operations):
// each opened (a missing file laid out first: lay_out.h), and the checks
// that keep the user's data safe, asked again just before the first write.
#pragma once

#include <string>

#include "common/workload.h"
#include "worker/start.h"
#include "worker/target.h"

namespace plm {

// Each of these returns false with one line in `why` (no newline, the
// device's name first where there is one) when the copy cannot go on;
// the worker's main says it and ends the copy.

// Opens `name` for the workload into `out`, laying it out first if it is a
// missing file. What took time goes into `log`. `verified`: the copy
// checks its data, so a layout is stamped, and a file whose range begins
// with a sector without a stamp (laid out, or written, by a run without
// checks) is refused for a workload that reads.
bool open_target(const rav::workload& p, const char* name, bool verified, setup_log& log,
                 target& out, std::string& why);

// Just before the first operation: false if a device it is to write has
// come into use since it was opened.
bool recheck(const rav::workload& p, const targets& ts, std::string& why);

}  // namespace plm
