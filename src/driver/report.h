// Timing of a run and its result line.
#pragma once

#include <cstddef>

#include "platform/clock.h"
#include "common/line.h"
#include "driver/params.h"

namespace rav {

// Seconds between two readings, less the start allowance.
double elapsed_secs(plat::clock_reading start, plat::clock_reading end);

figures compute(const run_params& p, double elapsed);

// Every copy waits until the start allowance has passed since the first
// was started, so starts that took longer did not let the copies run
// together, and the allowance deducted is not what they waited. The error line that says so, newline
// included, into `buf`, and its length; an empty string and 0 when
// starting the `started` copies, from reading `start` to reading
// `launched`, took no longer than the allowance.
int starts_line(char* buf, std::size_t size, plat::clock_reading start,
                plat::clock_reading launched, int started);

// Prints the result line; if any of the `started` copies failed, one more
// line saying so; if starting them took longer than the start allowance,
// one more line saying so. Status 1 after either, else 0.
[[noreturn]] void report_run(const run_params& p, plat::clock_reading start,
                             plat::clock_reading launched, plat::clock_reading end, int failed,
                             int started);

}  // namespace rav
