// Judging a run of the driver: its output read, each host's part judged
// from its records, the parts made one run, and its figures over time.
// No platform code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/line.h"
#include "sweep/result.h"

namespace sweep {

// The driver's standard output, read.
struct driver_out {
  bool line = false;  // a result line was there
  rav::line_read got;
  std::vector<std::string> errors;  // its "Error:  " lines, without that
};
driver_out read_driver(std::string_view out);

// `wall`: the summary's moments on the wall clock, to be lined up with
// other hosts'. With `verify` every copy must have checked what it read,
// and found no sector that failed.
// Its good records are moved out of `h` into the part's figures.
host_part judge_host(host_run h, int copies, std::int32_t iters, bool wall, bool verify = false);

// The record of the file `name` from its `text`.
copy_record read_copy(std::string name, std::string_view text);

// The same of parts judged on their hosts. Several hosts together count
// all their copies; their ops/s and KiB/s are all their operations over
// the union of their windows, each host's wall clock moved by its offset
// (ns ahead of the lead host's, in `offsets` by host; none is 0).
run_result judge(const std::vector<host_part>& parts, int copies, int repeat,
                 const std::vector<std::int64_t>& offsets = {});

// The figures of a good run's time line: its steadiness from the latest
// copy's begin to the earliest one's end, after the first `ramp_ns`, and
// the latencies' mean and largest after the ramp where it has slots.
void over_time(run_result& r, std::int64_t ramp_ns);

// CPU microseconds an operation, or NaN if not known.
double cpu_us_per_op(const run_result& r);

}  // namespace sweep
