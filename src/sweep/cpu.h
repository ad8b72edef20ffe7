// What the copies' processors did over a run: their user and system time
// and context switches from their records, summed over copies and hosts,
// and how busy the host's processors were meanwhile, so that a run bound
// by the CPU (the copies' own, or something else on the host) shows for
// what it is. No platform code.
#pragma once

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/load.h"
#include "record/record.h"

namespace sweep {

// Of some copies' records: their CPU times (ns) and switches over their
// operations summed, -1 where a record does not tell; how many copies and
// the spans of their operations summed, each from its begin to its end;
// and the largest share of its span one copy used, user and system (NaN
// not told). A record of an older worker, which does not tell its CPU at
// its begin, counts all of its CPU, its setup's too.
struct copies_cpu {
  std::int64_t user_ns = -1, sys_ns = -1;
  std::int64_t voluntary = -1, involuntary = -1;
  std::int64_t copies = 0, span_ns = 0;
  double most = std::numeric_limits<double>::quiet_NaN();
};
copies_cpu cpu_of(const std::vector<rec::record>& rs);
// Two hosts' together: what either does not tell is not told.
copies_cpu together(const copies_cpu& a, const copies_cpu& b);

// The share of all processors' time between two readings of the machine
// that was busy, 0 to 1; NaN where the readings tell none (none taken,
// or the second not after the first).
double busy_share(const plat::cpu_ticks& before, const plat::cpu_ticks& after);

// The host's processors' busy share over a driver's run, and of that what
// was beyond its copies' own CPU time: `cpu_ns` of them over `span_ns` of
// wall time on `procs` processors (NaN where any is not known; never
// below 0).
double beyond_copies(double busy, std::int64_t cpu_ns, int procs, std::int64_t span_ns);

// A run's figures as its rows say them: the copies' user and system time
// as a share of a copy's span (1: one processor all of it), in all (the
// processors they kept busy), of the mean copy, and the largest one
// copy's user and system together; context switches an operation; the
// busiest host's processors' share and what of it was beyond the copies'.
// NaN where not known.
struct cpu_figures {
  static constexpr double none = std::numeric_limits<double>::quiet_NaN();
  double user = none, sys = none, copy_user = none, copy_sys = none, copy_most = none;
  double voluntary_per_op = none, involuntary_per_op = none;
  double machine = none, beyond = none;
};
cpu_figures figures_of(const copies_cpu& c, std::uint64_t ops, double machine, double beyond);

// One host's processors over a run, apart from the others': their busy
// share, and what of it was beyond that host's own copies'; NaN not
// known.
struct host_busy {
  std::string host;
  double machine = cpu_figures::none, beyond = cpu_figures::none;
};

}  // namespace sweep
