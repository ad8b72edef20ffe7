// The device's own view over a run's time: readings of a host's devices'
// counters taken through the run, put onto the slots of its latency over
// time, and each slot's figures. No platform code: the readings come in as
// plain numbers.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diskstat.h"

namespace sweep {

// A host's devices' counters read through a run: at each of `at_ns` (in
// order, on the clock of the run's slots), every device's counts.
struct disk_readings {
  struct series {
    std::string name;
    bool first = false;  // the copies' I/O reaches it first
    std::vector<plat::disk_counts> n;  // one for each of at_ns
  };
  std::vector<std::int64_t> at_ns;
  std::vector<series> disks;
};

// `r` moved by `ns` on its clock.
disk_readings shifted(disk_readings r, std::int64_t ns);

// What a device counted from `before` to `now`; false where any counter
// went back (the device removed and made again, or a 32-bit counter that
// wrapped): then nothing is told.
bool counted_since(const plat::disk_counts& before, const plat::disk_counts& now, plat::disk_counts& out);

// One device's counts in one slot, `from_ns` after the run's first begin
// and `ns` long.
struct disk_slot {
  std::int64_t from_ns = 0, ns = 0;
  plat::disk_counts n;
};

// One slot's figures: requests a second and MiB a second each way, % of
// the slot the device was busy, requests in flight on the average, ms per
// request each way; NaN where not told (no time, no request that way).
struct disk_slot_figures {
  double read_ops_per_sec, write_ops_per_sec, read_mib_per_sec, write_mib_per_sec;
  double util_pct, queue, read_ms_per_op, write_ms_per_op;
};
disk_slot_figures figures_of(const disk_slot& s);

// A run's slots: `slots` of `width_ns` from `begin_ns` (its first begin),
// the last ending at `end_ns` (its last end).
struct slot_grid {
  std::int64_t begin_ns = 0, end_ns = 0, width_ns = 0;
  std::size_t slots = 0;
};

// The counts of one device's readings `n` at `at_ns` in the slots of `g`,
// of a host whose copies ran from `from_ns` to `to_ns` (within the run's
// time, as its copies' I/O is). Between two readings the counts are taken
// to have grown evenly over the part of that time within the copies'; so
// the counts between a reading before their begin and one after are all
// theirs, and alike at their end. Each slot's counts are whole and they
// add up to those from the last reading at or before the copies' begin to
// the first at or after their end. None where the readings do not span
// the copies' time or a counter went back.
std::vector<disk_slot> slots_of(const std::vector<std::int64_t>& at_ns, const std::vector<plat::disk_counts>& n,
                                std::int64_t from_ns, std::int64_t to_ns, const slot_grid& g);

// One device of one host over a run's slots.
struct disk_line {
  std::string host, name;
  bool first = false;
  std::vector<disk_slot> slots;
};

// A host's readings, named by the host, and its copies' time (their first
// begin and last end) on the same clock.
struct host_readings {
  std::string host;
  std::int64_t from_ns = 0, to_ns = 0;
  disk_readings r;
};

// Every host's devices over a run's slots, as slots_of puts them, those
// that tell nothing left out.
std::vector<disk_line> disk_lines_of(const std::vector<host_readings>& hosts, const slot_grid& g);

}  // namespace sweep
