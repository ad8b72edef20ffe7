// A sweep's CSV read back into its rows, for `plot`.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "sweep/row.h"

namespace sweep {

// Each row of `text`, good and failed, to `each` in its order (a row at
// a time, so that a file of any length takes no more); false with `why`
// if it is no CSV of the sweep: no header with the columns the charts
// read, a line that is not a row of it, a good row with no copy count.
// Rows of an earlier version, which did not say what was asked, are not
// `told`; of the version before it, whose checked rows had six columns
// more than its header, may be of either width.
bool read_csv(std::string_view text, const std::function<void(const row&)>& each, std::string& why);

}  // namespace sweep
