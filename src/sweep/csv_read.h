// A sweep's CSV read back into its rows, for `plot`.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/row.h"

namespace sweep {

// The rows of `text`, good and failed, in their order; false with `why`
// if it is no CSV of the sweep: no header with the columns the charts
// read, a line that is not a row of it, a good row with no copy count.
// Rows of an earlier version, which did not say what was asked, are not
// `told`; of the version before it, whose checked rows had six columns
// more than its header, may be of either width.
bool read_csv(std::string_view text, std::vector<row>& out, std::string& why);

}  // namespace sweep
