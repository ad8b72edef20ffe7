// The time chart: each count's operations a second over its run.
#pragma once

#include <string>
#include <vector>

namespace sweep {

// A line of the time chart: one run's operations a second over time, as
// its row's time slots carry them: the first good run of a count of a
// workload.
struct time_series {
  // The workload the user gave, as a series' (an earlier version's lines:
  // the first six values); the iters the run did, which --seconds sets
  // for each count, apart.
  std::string workload, devices;
  std::vector<std::string> fields;  // all seven, as a series' are
  bool seed_told = false;           // as a series'
  std::string iters;
  int copies = 0;
  double slot_s = 0;
  std::vector<double> ops;  // a second, in each whole bin from the run's begin
};

// Whether a line of the time chart is drawn: a run a whole slot long.
bool drawn(const time_series& t);
// Whether `lines` are of several workloads, and of several iters.
bool several(const std::vector<time_series>& lines);
bool of_iters(const std::vector<time_series>& lines);
// The chart's title: "ravelor-sweep throughput over time: ..." with the
// runs it leaves out.
std::string time_title(const std::vector<time_series>& lines);
// What the key calls a line, as it came, before it is fitted.
std::string time_key(const time_series& t, bool several, bool iters);

// The gnuplot script that draws PREFIX-time, .png and .svg: ops/s against
// seconds, a line for each of `lines`, every text in a data block.
std::string time_script(const std::vector<time_series>& lines, const std::string& prefix);

}  // namespace sweep
