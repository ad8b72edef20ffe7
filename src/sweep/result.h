// What the runs of the driver are made of on their way to the lead host:
// one host's run as it happened, its part judged there, and a run of every
// host together. No platform code.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "common/line.h"
#include "record/merge.h"
#include "record/packed.h"
#include "sweep/cpu.h"
#include "sweep/devslots.h"
#include "sweep/diskview.h"
#include "sweep/timeline.h"

namespace sweep {

// A copy's record as its host read it back: parsed as soon as it was
// read, so that no copy's text is kept while the next is read.
struct copy_record {
  std::string name;  // its file's
  bool read = false;
  std::string why;   // why it is no record, where it is not
  rec::record r;     // without its slots, which are
  rec::packed_slots slots;  // kept small
};

// What one host did in one run, judged there into its part.
struct host_run {
  std::string host;
  std::int64_t time_ns = 0;        // wall clock when the run began
  std::vector<std::string> args;   // workload and devices as the driver got them
  std::string problem;             // why the run could not be made, if so
  int status = -1;                 // the driver's exit status
  std::string ended;               // how it ended, if not by exiting
  std::string out;                 // its standard output
  std::vector<copy_record> records;
  int procs = 0;                   // the host's processors; 0 not known
  // Its processors' busy share from just before the driver began to just
  // after it ended, `span_ns` later; NaN not known.
  double machine = cpu_figures::none;
  std::int64_t span_ns = 0;
  // Its devices' counts between the driver's start and end; the devices
  // with no counters under them.
  std::vector<disk_use> disks;
  std::vector<std::string> uncounted;
  std::int64_t disks_ns = 0;  // from the counters' first reading to their last
  // The same devices' counters read through the run, on the copies'
  // steady clock; and the wall clock less it, to put them on the wall
  // clock where hosts are lined up by it.
  disk_readings readings;
  std::int64_t wall_less_steady_ns = 0;
};

// What one host made of its run, judged there: what the lead host needs of
// it, its records merged into one summary. Gathered on the lead host
// (hosts.h); between hosts in its wire form (wire.h).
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
  copies_cpu cpu;              // their CPU time apart and context switches
  // Its processors' busy share over the run, and what of it was beyond
  // the copies' own; NaN not known.
  double machine = cpu_figures::none, beyond = cpu_figures::none;
  // The checks of every record of its workload, a failed copy's too (the
  // sectors that failed are in those); on where the copies were asked to
  // check.
  rec::checks verify;
  std::vector<disk_use> disks;  // as the run had them
  std::vector<std::string> uncounted;
  std::int64_t disks_ns = 0;
  disk_readings readings;       // through the run, on the clock of `line`
};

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
  copies_cpu cpu;                 // every host's copies'
  // The busiest host's processors' share, and the most of a host's that
  // was beyond its copies'; NaN not known. Each host's apart, of a good
  // run.
  double machine = cpu_figures::none, beyond = cpu_figures::none;
  std::vector<host_busy> hosts_busy;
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
  // The width of the latency over time's slots (--slot); 0: the records'.
  std::int64_t slot_ns = 0;
  // Each host's devices apart, of a good run; none of a failed one.
  std::vector<host_disks> disks;
  // Their counters read through the run, on the clock of `line`.
  std::vector<host_readings> readings;
};

}  // namespace sweep
