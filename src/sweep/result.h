// What a run of the driver gave, from its output and its copies' records,
// and what the runs of one copy count give together. No platform code.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/line.h"
#include "record/merge.h"
#include "sweep/series.h"

namespace sweep {

// The driver's standard output, read.
struct driver_out {
  bool line = false;  // a result line was there
  rav::line_read got;
  std::vector<std::string> errors;  // its "Error:  " lines, without that
};
driver_out read_driver(std::string_view out);

// What one host did in one run; sent to the lead host as text.
struct host_run {
  std::string host;
  std::int64_t time_ns = 0;        // wall clock when the run began
  std::vector<std::string> args;   // workload and devices as the driver got them
  std::string problem;             // why the run could not be made, if so
  int status = -1;                 // the driver's exit status
  std::string ended;               // how it ended, if not by exiting
  std::string out;                 // its standard output
  std::vector<std::pair<std::string, std::string>> records;  // file name, text
  int procs = 0;                   // the host's processors; 0 not known
};

// What one host made of its run, judged there: what the lead host needs of
// it, its records merged into one summary. Sent to the lead host as text.
struct host_part {
  std::string host;
  std::int64_t time_ns = 0;
  std::vector<std::string> args;
  std::string why;             // why its part failed; "" if it did not
  std::array<rav::printed, 3> figs;  // its driver's: ms per op, ops/s, KiB/s
  rec::summary sum;            // of its good records
  timeline line;               // their operations over time, on the summary's clock
  std::int64_t cpu_ns = -1;    // their CPU time, user and system; -1 if a record does not tell
  int procs = 0;               // the host's processors; 0 not known
  // The checks of every record of its workload, a failed copy's too (the
  // sectors that failed are in those); on where the copies were asked to
  // check.
  rec::checks verify;
};
// `wall`: the summary's moments on the wall clock, to be lined up with
// other hosts'. With `verify` every copy must have checked what it read,
// and found no sector that failed.
host_part judge_host(const host_run& h, int copies, std::int32_t iters, bool wall, bool verify = false);
std::string encode(const host_part& h);
bool decode(std::string_view text, host_part& h, std::string& why);

// What the user asked of every run: the iters given, and --seconds and
// --ramp (0 where not given), beside what a run then did.
struct request {
  std::int32_t iters = 0;
  std::int64_t seconds = 0, ramp = 0;
};

// One run of one copy count on every host, judged.
struct run_result {
  int copies = 0, repeat = 0;
  std::int64_t time_ns = 0;
  std::string host;               // the hosts' names
  std::vector<std::string> args;  // the first host's
  bool ok = false;
  std::string why;                // for a failed run
  // The driver's figures, ms per op, ops/s and KiB/s: as printed for one
  // host, the rates summed over hosts.
  std::array<rav::printed, 3> figs;
  rec::summary sum;               // of every copy's record
  timeline line;                  // every copy's operations over time
  std::int64_t cpu_ns = -1;       // the copies' CPU time; -1 if a record does not tell
  // The largest share of its processors a host's copies kept busy over
  // the run's window; 0 not known.
  double busy = 0;
  // Set by over_time: whether the throughput was steady while every copy
  // ran, after the ramp, and the window it was judged over (ns from the
  // run's first begin; to <= from: none); the latencies' mean and largest
  // after the ramp, where the slots tell them (the histogram's
  // percentiles cannot leave the ramp out); with no ramp, or no slots,
  // the histogram's.
  steadiness steady = steadiness::too_short;
  std::int64_t judged_from_ns = 0, judged_to_ns = 0;
  double lat_mean_ns = 0;
  std::uint64_t lat_max_ns = 0;
  double lat_n = 0;               // the operations of that mean
  bool ramp_left_out = false;     // the two above leave the ramp out
  bool in_ramp = false;           // the run ended within its ramp: the two above are not known
  rec::checks verify;             // every host's, a failed run's too; on where asked for
  // Where it was made: the hosts' systems and devices, a JSON array of
  // hosts_json; "" not told.
  std::string about;
  request asked;                  // set by the sweep
};

// Good when every host's driver ran, ended with status 0 and printed its
// line for `copies`, and every copy left one record of its workload that
// did `iters` operations without an error (and, with `verify`, checked
// what it read and found every sector sound).
run_result judge(const std::vector<host_run>& hosts, int copies, int repeat, std::int32_t iters,
                 bool verify = false);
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

// The runs of one count together: the driver's figures as medians over
// the good runs; the latencies of all their operations; the worst begin
// spread and slowest copy among them. Failed runs only say why.
struct count_row {
  int copies = 0;
  int runs = 0, good = 0;
  double ops = 0, ops_spread = 0;  // spread: (max - min) / median
  double kib = 0, kib_spread = 0;
  rec::percentiles lat;  // mean and max without the ramp where the runs' slots allow
  bool lat_unknown = false;  // every good run ended within the ramp: no mean or max
  int in_ramp = 0;           // good runs that ended within the ramp
  // Reads and writes apart, of every operation of the good runs (the
  // slots do not tell them apart, so the ramp is in); ops 0 for a
  // direction they did not do.
  std::uint64_t read_ops = 0, write_ops = 0;
  rec::percentiles read_lat, write_lat;
  std::int64_t begin_spread = 0;
  // The good runs' windows, first begin to last end (ns), by repeat; the
  // largest share of one its copies' ends were apart, and that run's
  // spread and window.
  std::vector<std::pair<int, std::int64_t>> windows;
  double ends_apart = 0;
  std::int64_t end_spread = 0, end_window = 0;
  double slowest = 0;
  // Steady when every good run that could be judged was, and one could.
  steadiness steady = steadiness::too_short;
  double cpu_us = std::nan("");  // the median over the good runs that tell it; NaN if none
  double busy = 0;    // the largest of the runs'
  rec::checks verify;  // of all its runs, the failed ones too
  std::vector<std::pair<int, std::string>> failed;  // repeat, why
};
count_row tally(const std::vector<run_result>& runs);

// The iters a copy needs for a run's window to last `want_ns`, where
// copies that did `done` iters each took windows of `window_ns` in all:
// at that pace, rounded up, at least `given`, at most 2147483647; `done`
// (within those) where the windows tell nothing.
std::int32_t iters_for(std::int64_t done, std::int64_t window_ns, std::int64_t want_ns, std::int32_t given);

// The middle value of `v` (not empty), or the mean of the two in the middle.
double median(std::vector<double> v);

}  // namespace sweep
