// The device's own view of a run beside the copies': what each host's
// block devices under the run counted between its start and end, the
// figures made of it, and what the table says of it. No platform code:
// the counters come in as plain numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diskstat.h"

namespace sweep {

// One device's counts over a run on one host.
struct disk_use {
  std::string name;    // "sda", "loop3"
  bool first = false;  // the copies' I/O reaches it first (not a device below another)
  plat::disk_counts n;
};

// A host's devices over a run, beside what its copies issued.
struct host_disks {
  std::string host;
  // The copies' window (ns), over which the counts are had: they were read
  // around the driver, whose start allowance and end are idle on a device
  // the run has to itself.
  std::int64_t window_ns = 0;
  std::uint64_t reads = 0, writes = 0, read_bytes = 0;  // the copies'
  std::vector<disk_use> disks;                          // none: no device counters
  std::vector<std::string> uncounted;                   // the run's devices with none under them
  std::int64_t span_ns = 0;                             // from the counters' first reading to their last
};

// Whether the device `d` was busy longer than the copies' window: others'
// I/O outside it is in its counts (the driver's start allowance is in
// their span), and its figures are not the run's alone.
bool busy_outside(const disk_use& d, std::int64_t window_ns);

// One device's figures over the copies' window `window_ns`, or, where it
// was busy outside it (a device others use too), over the counters' whole
// `span_ns`, the time its counts are of: NaN where it tells none (a
// direction it did not do, a window of no time).
struct disk_figures {
  double ops_per_sec, util_pct, queue, read_ms_per_op, write_ms_per_op;
  std::int64_t over_ns;  // the time they are over
};
disk_figures figures_of(const disk_use& d, std::int64_t window_ns, std::int64_t span_ns);

// A run's device figures as the CSV and the table have them: of the
// devices the copies' I/O reaches first, summed over hosts, the busiest's
// utilisation; NaN where not known.
struct disk_totals {
  bool counted = false;    // some host's devices have counters
  bool from_cache = false; // the devices read less than half the bytes the copies read
  double ops_per_sec = std::nan(""), util_pct = std::nan(""), queue = std::nan("");
  double read_ms_per_op = std::nan(""), write_ms_per_op = std::nan("");
  double read_merges = std::nan(""), write_merges = std::nan("");
  double issued_per_done = std::nan("");  // the copies' requests for each the devices completed
};
disk_totals totals_of(const std::vector<host_disks>& hosts);

// The JSON of a good run's device view: the totals, then each host's
// devices apart.
std::string disks_json(const std::vector<host_disks>& hosts);

// Under the table: the counts whose runs' reads were served from the
// system's cache, not the device; and the devices with no counters.
struct disk_notes {
  std::vector<int> cached;           // copy counts with a run marked
  std::vector<std::string> uncounted;  // devices the copies used that have no counters
};
std::string disk_lines(const disk_notes& n);

}  // namespace sweep
