// The distribution chart: the latency at each percentile of a count's
// operations.
#pragma once

#include <string>
#include <vector>

#include "record/hist.h"
#include "sweep/axes.h"

namespace sweep {

// The latencies of every operation of a count of a workload, its good
// runs' histograms merged, as the JSON lines carry them.
struct distribution {
  std::string workload, devices;    // as a time_series's
  std::vector<std::string> fields;  // all seven, of its first run
  bool seed_told = false;           // as a series'
  int copies = 0;
  rec::hist all, read, write;
};

// A histogram's line on the nines axis: each bucket a point at the share
// of the operations below it (x = log10 of 1 / (1 - share)) and its value
// in ms (kept within the exact min and max, as the percentiles are), a
// step up from each to the next; the last at the last operation's own
// place, 1 - 1/n, at the largest latency. None for no operation.
struct nines_point {
  double x, ms;
};
std::vector<nines_point> nines_line(const rec::hist& h);
// The nines axis to past `nines`: 0, 50, 90, 99, 99.9 ...
axis nines_axis(double nines);
// The chart's title, and what its key calls a count's line (as it came,
// before it is fitted).
std::string distribution_title(const std::vector<distribution>& all);
std::string distribution_key(const distribution& d, bool several);
// Whether `all` are of several workloads; whether they both read and
// wrote, which draws a panel each for all, the reads and the writes.
bool several(const std::vector<distribution>& all);
bool apart(const std::vector<distribution>& all);
// The panels the chart draws: all, then where `rw` the reads' and the
// writes' apart, each named and with the histogram it draws.
struct dist_panel {
  const char* name;
  rec::hist distribution::*h;
};
std::vector<dist_panel> dist_panels(bool rw);

// The gnuplot script that draws PREFIX-distribution, .png and .svg: the
// latency at each percentile on a "nines" axis (0, 50, 90, 99, 99.9, ...),
// a line per count that ends at its largest latency; where the runs both
// read and wrote, a panel each for all, the reads and the writes.
std::string distribution_script(const std::vector<distribution>& d, const std::string& prefix);

}  // namespace sweep
