// Tallying the runs of one copy count. No platform code.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "record/merge.h"
#include "sweep/result.h"
#include "sweep/timeline.h"

namespace sweep {

// The runs of one count together: the driver's figures as medians over
// the good runs; the latencies of all their operations; the worst begin
// spread and slowest copy among them. Failed runs only say why.
struct count_row {
  int copies = 0;
  std::string cell;  // a matrix's cell but its copies in words, "70% reads, 0% random, 4 KiB"; "" in a plain sweep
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
  // The largest of the good runs': one copy's share of a processor, the
  // host's processors' busy share and what of it was beyond the copies'
  // (the run's figures); 0 where none tells.
  double copy_most = 0, machine = 0, beyond = 0;
  rec::checks verify;  // of all its runs, the failed ones too
  // The devices its good runs' transfers were buffered on, each once with
  // the first reason told; none where every run's were direct (or untold).
  rec::transfers buffered;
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
