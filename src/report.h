// Timing of a run and its result line.
#pragma once

#include <cstddef>

#include "platform/clock.h"
#include "run.h"

namespace rav {

// Seconds every run is charged for starting its copies.
inline constexpr int start_allowance = 3;

struct figures {
  double ms_per_io;
  double ios_per_sec;
  double kb_per_sec;
};

// Seconds between two readings, less the start allowance.
double elapsed_secs(plat::clock_reading start, plat::clock_reading end);

figures compute(const run_params& p, double elapsed);

// Room for the longest result line a run can give.
inline constexpr std::size_t line_max = 256;

// The result line, newline included, into `buf`; returns its length.
int format_line(char* buf, std::size_t size, std::int32_t numprocs, const figures& f);

// Prints the result line; if any of the `started` copies failed, one more
// line saying so, and status 1. Otherwise status 0.
[[noreturn]] void report_run(const run_params& p, plat::clock_reading start,
                             plat::clock_reading end, int failed, int started);

}  // namespace rav
