// A sweep's JSON lines read back into its rows, for `plot`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sweep/row.h"

namespace sweep {

// Each row of `text`, a line each, good and failed, to `each` in its
// order (a row at a time, so that a file of any length takes no more);
// false with `why` if a line is not JSON or no run of the sweep, or a good
// run's line has histograms or time slots that are none. A good row's
// read and write hold its histograms where its line has them; a line of
// an earlier version, which did not say what was asked, is not `told`.
bool read_json_lines(std::string_view text, const std::function<void(const row&)>& each, std::string& why);

}  // namespace sweep
