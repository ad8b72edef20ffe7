// A missing file laid out: made under no name, filled with layout data
// (stamped for a verified run), and published whole, copies taking turns.
#pragma once

#include <string>

#include "common/workload.h"
#include "worker/start.h"

namespace plm {

// Makes the missing file `name` with end_blk x blksz bytes of layout data,
// unless another copy got there first. Copies take turns; the first lays
// the file out under no name (or a temporary one) and publishes it whole,
// the others find it there when their turn comes. A layout that fails
// leaves nothing: the unfinished file goes with it. `stamped`: each
// sector is stamped, as a verified run's. What took time goes into `log`;
// false with the line that says why.
bool lay_out(const rav::workload& p, const char* name, bool stamped, setup_log& log,
             std::string& why);

}  // namespace plm
