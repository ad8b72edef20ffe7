// The system's cache between a matrix's runs: each run of a matrix
// begins with its host's devices' cached pages dropped, so that a read
// cell after a write cell is not served the pages the write left.
#pragma once

#include <string>
#include <vector>

#include "sweep/opts.h"
#include "sweep/table.h"

namespace sweep {

// What becomes of the cache between the runs of `p`, for the line under
// the table.
cache_between between_runs(const plan& p);

// Before a run of `p` on this host: for a matrix, the cached pages of
// `devs` dropped. A device whose pages cannot be dropped is said once, as
// a warning: its run goes on.
void drop_before_run(const plan& p, const std::vector<std::string>& devs);

}  // namespace sweep
