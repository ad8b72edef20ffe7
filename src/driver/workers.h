// Starting the worker copies and waiting for them.
#pragma once

#include <array>

#include "platform/proc.h"
#include "driver/params.h"

namespace rav {

struct worker_table {
  std::array<plat::proc, maxprocs> procs{};
  int n = 0;
};

// Starts numprocs copies back to back. At the first failed start: the
// platform's report on standard error, three lines on standard output,
// status 1; copies already started run on.
void start_workers(const run_params& p, worker_table& t);

// Waits for every copy, the one started last first. Returns how many ended
// with a non-zero status, were killed, or could not be waited for.
int reap_workers(worker_table& t);

}  // namespace rav
