// The distribution chart: the latency at each percentile of a count's
// operations.
#pragma once

#include <string>
#include <vector>

#include "record/hist.h"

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

// The gnuplot script that draws PREFIX-distribution, .png and .svg: the
// latency at each percentile on a "nines" axis (0, 50, 90, 99, 99.9, ...),
// a line per count that ends at its largest latency; where the runs both
// read and wrote, a panel each for all, the reads and the writes.
std::string distribution_script(const std::vector<distribution>& d, const std::string& prefix);

}  // namespace sweep
