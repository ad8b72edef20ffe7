// A run's outcome as the sweep's table of runs, files and charts have it:
// one row, built once from the hosts' results or read back from a sweep's
// CSV or JSON lines. No platform code.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/line.h"
#include "record/merge.h"
#include "record/record.h"
#include "sweep/cpu.h"
#include "sweep/devslots.h"
#include "sweep/result.h"
#include "sweep/timeline.h"

namespace sweep {

// One direction's figures in one slot of a run's latency over time, or
// both directions' together: the operations of the copies' slots whose
// middle falls in it (a copy's slot is never split, so that its
// histogram adds whole), their rate and bytes a second, and their
// latencies (ns; all 0 where the slot holds none). `buckets` is the
// latencies' histogram, the buckets that hold counts (a direction's is
// none where it was read back of an earlier version).
struct slot_lat {
  std::uint64_t ops = 0;
  double ops_per_sec = 0, mib_per_sec = 0;
  std::uint64_t p50_ns = 0, p99_ns = 0, p999_ns = 0, max_ns = 0;
  rec::sparse buckets;
};

// One slot of a run's latency over time: its start after the run's first
// begin (ns), both directions' figures, and each direction's apart where
// the run did both (in every slot, though a slot did only one).
struct slot_figures {
  std::int64_t from_ns = 0;
  slot_lat all;
  std::optional<slot_lat> read, write;
};

// A run's operations over time: the records' slots' width (0: no slots),
// how many of them the run held whole (the last may hold only part of
// it), and the rate in each; then the latency over time in slots of
// `width_ns` (--slot; a multiple of slot_ns), the last holding what is
// left of the run.
struct slots {
  std::int64_t slot_ns = 0;
  std::size_t whole = 0;
  std::vector<double> ops;
  std::int64_t width_ns = 0;
  std::vector<slot_figures> each;
};

// A figure's spread over a run's slots of the latency over time, after the
// ramp, whole ones only: `n` of them (0: none to tell).
struct spread {
  std::size_t n = 0;
  double min = 0, max = 0, mean = 0, sd = 0;
};
spread spread_of(const std::vector<double>& v);

// How a run's slots varied: operations and MiB a second.
struct variation {
  spread ops_per_sec, mib_per_sec;
};

struct row {
  std::int64_t time_ns = 0;       // wall clock when the run began
  std::string host;               // the hosts' names
  std::string version;            // of the sweep that made it
  // The workload's values as the driver got them, the iters a run did
  // last; then the devices (of a CSV, which joins them, one text).
  std::vector<std::string> workload, devices;
  request asked;
  bool told = true;               // false: of an earlier version, which did not say what was asked
  std::string about;              // the hosts' systems and devices, a JSON array; "" not told
  int copies = 0, repeat = 0;
  bool ok = false;
  std::string why;                // for a failed run
  // Of a good run; a failed one has none of these.
  std::array<rav::printed, 3> driver;  // as printed: ms per op, ops/s, KiB/s
  // The latencies of every operation (ns): the mean and largest without
  // the ramp where over_time could leave it out; none where a file does
  // not tell them.
  std::optional<rec::percentiles> lat;
  bool in_ramp = false;           // the run ended within its ramp: no mean nor largest
  // Each direction's, where the run did it.
  std::optional<rec::percentiles> read_lat, write_lat;
  // Their counts and histograms, where `histograms` (a CSV tells none).
  rec::direction read, write;
  bool histograms = false;
  std::int64_t begin_spread_ns = 0, end_spread_ns = 0, window_ns = 0;
  double slowest = 0, median = 0, fastest = 0;  // a copy's own ops/s
  steadiness steady = steadiness::too_short;
  std::int64_t judged_from_ns = 0, judged_to_ns = 0;  // to <= from: none
  double cpu_us_per_op = 0;       // NaN if not known
  cpu_figures cpu;                // of a good run; NaN where not known
  // Each host's processors apart, of a good run; none where not told (a
  // CSV, a line of an older version).
  std::vector<host_busy> hosts_busy;
  slots line;
  variation varied;               // over line.each
  // The longest any copy went without completing an operation (ns); -1
  // where not told.
  std::int64_t longest_gap_ns = -1;
  rec::checks verify;             // on where asked for, a failed run's too
  // How a good run's transfers reached each device; none where not told
  // (a failed run, a CSV, a line of an older version).
  rec::transfers transfers;
  // The device's own view of a good run: each host's devices apart (none
  // where not told: a failed run, a file read back), and the totals the
  // CSV and the table have (a CSV's read back).
  std::vector<host_disks> disks;
  disk_totals dev;
  // Each host's devices over the slots of `line.each`, slot for slot; none
  // where there are no slots or no counters.
  std::vector<disk_line> dev_line;
};

// The row of a run judged on its hosts.
row row_of(const run_result& r);

// The latency over time of `t` in slots of `width_ns` (a multiple of its
// slot_ns), the last holding what is left of the run; none where it has no slots, or
// records that did not keep their slots' histograms.
std::vector<slot_figures> slot_figures_of(const timeline& t, std::int64_t width_ns);

// The variation over `each`, slots of `width_ns` of a run of `run_ns`,
// after a ramp of `ramp_ns`.
variation variation_of(const std::vector<slot_figures>& each, std::int64_t width_ns, std::int64_t run_ns,
                       std::int64_t ramp_ns);

// The slot of `each` whose p99 is the largest, where any holds
// operations.
const slot_figures* worst_slot(const std::vector<slot_figures>& each);

// The devices as the files name them: blanks between.
std::string devices_text(const row& r);

}  // namespace sweep
