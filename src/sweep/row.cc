#include "sweep/row.h"

#include <algorithm>

#include "common/workload.h"
#include "sweep/judge.h"
#include "sweep/spell.h"

namespace sweep {

row row_of(const run_result& r) {
  row w;
  w.time_ns = r.time_ns;
  w.host = r.host;
  w.version = RAVELOR_VERSION;
  const std::size_t n = std::min(r.args.size(), static_cast<std::size_t>(rav::workload_fields));
  w.workload.assign(r.args.begin(), r.args.begin() + static_cast<std::ptrdiff_t>(n));
  w.devices.assign(r.args.begin() + static_cast<std::ptrdiff_t>(n), r.args.end());
  w.asked = r.asked;
  w.about = r.about;
  w.copies = r.copies;
  w.repeat = r.repeat;
  w.ok = r.ok;
  w.why = r.why;
  w.cpu_us_per_op = cpu_us_per_op(r);
  w.verify = r.verify;
  if (!r.ok) return w;
  w.driver = r.figs;
  w.transfers = r.sum.transfers;
  // The histogram's percentiles hold the whole run; its mean and largest
  // leave the ramp out where over_time could.
  rec::percentiles p = rec::percentiles_of(r.sum.all);
  if (r.ramp_left_out) {
    p.mean = r.lat_mean_ns;
    p.max = r.lat_max_ns;
  }
  w.lat = p;
  w.in_ramp = r.in_ramp;
  if (r.sum.read.lat.n > 0) w.read_lat = rec::percentiles_of(r.sum.read.lat);
  if (r.sum.write.lat.n > 0) w.write_lat = rec::percentiles_of(r.sum.write.lat);
  w.read = r.sum.read;
  w.write = r.sum.write;
  w.histograms = true;
  w.begin_spread_ns = r.sum.begin_spread();
  w.end_spread_ns = r.sum.end_spread();
  w.window_ns = r.sum.last_end - r.sum.first_begin;
  w.cpu = figures_of(r.cpu, r.sum.read.ops + r.sum.write.ops, r.machine, r.beyond);
  w.slowest = r.sum.slowest;
  w.median = r.sum.median;
  w.fastest = r.sum.fastest;
  w.steady = r.steady;
  w.judged_from_ns = r.judged_from_ns;
  w.judged_to_ns = r.judged_to_ns;
  if (r.line.slot_ns > 0) {
    w.line.slot_ns = r.line.slot_ns;
    w.line.whole = whole_bins(r.line);
    w.line.ops = rates(r.line);
  }
  return w;
}

std::string devices_text(const row& r) { return joined(r.devices, 0); }

}  // namespace sweep
