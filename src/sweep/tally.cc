/*
 * Folds the repeats of one copy count into a single row of figures, and scales a run's iterations
 * to a wanted time. tally walks the runs once, taking check counts from all of them and everything
 * else from good ones, then derives medians, spreads and percentiles. It returns early when no run
 * was good, since those last steps need at least one value.
 */
#include "sweep/tally.h"

#include <algorithm>
#include <cmath>

#include "sweep/judge.h"

namespace sweep {

// Scales in proportion and rounds up, never below given: 1000 done in 2 s with 10 s wanted gives
// 5000. The cap comes before the cast, which is undefined for a double out of range.
std::int32_t iters_for(std::int64_t done, std::int64_t window_ns, std::int64_t want_ns, std::int32_t given) {
  double want = static_cast<double>(done);
  if (window_ns > 0 && done > 0)
    want = std::ceil(static_cast<double>(done) * static_cast<double>(want_ns) / static_cast<double>(window_ns));
  if (!(want > given)) return given;
  return want >= 2147483647.0 ? 2147483647 : static_cast<std::int32_t>(want);
}

// Must not be empty. Sorts its own copy: 2, 4, 8, 10 gives 6.
double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t k = v.size();
  return k % 2 ? v[k / 2] : (v[k / 2 - 1] + v[k / 2]) / 2;
}

count_row tally(const std::vector<run_result>& runs) {
  count_row c;
  if (runs.empty()) return c;
  c.copies = runs.front().copies;
  c.runs = static_cast<int>(runs.size());
  std::vector<double> ops, kib, cpu;
  rec::hist all, reads, writes;
  bool first = true, judged = false, unsteady = false, left_out = false;
  double lat_sum = 0, lat_ops = 0;
  std::uint64_t lat_max = 0;
  for (const run_result& r : runs) {
    c.verify += r.verify;
    if (!r.ok) {
      c.failed.emplace_back(r.repeat, r.why);
      continue;
    }
    ++c.good;
    for (const rec::transfer& t : r.sum.transfers)
      if (t.buffered()) rec::add(c.buffered, {t});
    ops.push_back(r.figs[1].value);
    kib.push_back(r.figs[2].value);
    all.merge(r.sum.all);
    reads.merge(r.sum.read.lat);
    writes.merge(r.sum.write.lat);
    c.begin_spread = first ? r.sum.begin_spread() : std::max(c.begin_spread, r.sum.begin_spread());
    const std::int64_t window = r.sum.last_end - r.sum.first_begin;
    c.windows.emplace_back(r.repeat, window);
    if (window > 0 && static_cast<double>(r.sum.end_spread()) / static_cast<double>(window) > c.ends_apart) {
      c.ends_apart = static_cast<double>(r.sum.end_spread()) / static_cast<double>(window);
      c.end_spread = r.sum.end_spread();
      c.end_window = window;
    }
    c.in_ramp += r.in_ramp ? 1 : 0;
    // The first good run sets the value, as a starting zero would win every min.
    c.slowest = first ? r.sum.slowest : std::min(c.slowest, r.sum.slowest);
    first = false;
    judged = judged || r.steady != steadiness::too_short;
    unsteady = unsteady || r.steady == steadiness::no;
    if (const double us = cpu_us_per_op(r); std::isfinite(us)) cpu.push_back(us);
    c.busy = std::max(c.busy, r.busy);
    const cpu_figures f = figures_of(r.cpu, r.sum.read.ops + r.sum.write.ops, r.machine, r.beyond);
    c.copy_most = std::fmax(c.copy_most, f.copy_most);
    c.machine = std::fmax(c.machine, f.machine);
    c.beyond = std::fmax(c.beyond, f.beyond);
    // The mean over every run's operations, as the histogram's would be.
    left_out = left_out || r.ramp_left_out;
    // Weighted by operations: means of 100 over 10 and 200 over 30 give 175, not 150.
    if (r.lat_n > 0) {
      lat_sum += r.lat_mean_ns * r.lat_n;
      lat_ops += r.lat_n;
    }
    lat_max = std::max(lat_max, r.lat_max_ns);
  }
  if (c.good == 0) return c;
  auto spread = [](const std::vector<double>& v, double med) {
    const auto [lo, hi] = std::minmax_element(v.begin(), v.end());
    // Range over median: 90, 100 and 120 give 0.3.
    return (*hi - *lo) / std::fabs(med);
  };
  c.ops = median(ops);
  c.kib = median(kib);
  c.ops_spread = spread(ops, c.ops);
  c.kib_spread = spread(kib, c.kib);
  c.lat = rec::percentiles_of(all);
  c.read_ops = reads.n;
  c.write_ops = writes.n;
  c.read_lat = rec::percentiles_of(reads);
  c.write_lat = rec::percentiles_of(writes);
  // Only mean and max leave the ramp out; the percentiles keep the whole runs.
  if (left_out) {
    c.lat.mean = lat_ops > 0 ? lat_sum / lat_ops : std::nan("");
    c.lat.max = lat_max;
    c.lat_unknown = !(lat_ops > 0);
  }
  // One unsteady run makes the count unsteady; too_short needs every good run to be so.
  c.steady = !judged ? steadiness::too_short : unsteady ? steadiness::no : steadiness::yes;
  c.cpu_us = cpu.empty() ? std::nan("") : median(cpu);
  return c;
}

}  // namespace sweep
