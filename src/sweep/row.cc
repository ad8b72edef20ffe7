/*
 * Builds a row from a judged run, and computes the latency over time that the row carries. row_of
 * copies the run's figures, then has slot_figures_of merge the timeline's narrow bins into wider
 * slots; variation_of and the devices' lines are worked out from those slots, so they must come
 * after them. A failed run's row stops early, with what was asked, why it failed, its CPU cost and
 * its checks.
 */
#include "sweep/row.h"

#include <algorithm>
#include <cmath>

#include "common/workload.h"
#include "sweep/judge.h"
#include "sweep/spell.h"

namespace sweep {

row row_of(const run_result& r) {
  row w;
  w.time_ns = r.time_ns;
  w.host = r.host;
  w.version = RAVELOR_VERSION;
  // The first workload_fields arguments are the workload and the rest devices. The min keeps both
  // iterators within `args` when a run has fewer arguments than that, and the devices are then
  // empty.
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
  w.disks = r.disks;
  w.dev = totals_of(r.disks);
  // The histogram's percentiles hold the whole run; its mean and largest
  // leave the ramp out where over_time could.
  rec::percentiles p = rec::percentiles_of(r.sum.all);
  // Only these two are replaced, so the percentiles beside them still count the ramp's operations.
  if (r.ramp_left_out) {
    p.mean = r.lat_mean_ns;
    p.max = r.lat_max_ns;
  }
  w.lat = p;
  w.in_ramp = r.in_ramp;
  // A direction that completed nothing stays unset, so that a reader can tell it from one whose
  // latencies are 0.
  if (r.sum.read.lat.n > 0) w.read_lat = rec::percentiles_of(r.sum.read.lat);
  if (r.sum.write.lat.n > 0) w.write_lat = rec::percentiles_of(r.sum.write.lat);
  w.read = r.sum.read;
  w.write = r.sum.write;
  w.histograms = true;
  w.begin_spread_ns = r.sum.begin_spread();
  w.end_spread_ns = r.sum.end_spread();
  w.window_ns = r.sum.last_end - r.sum.first_begin;
  w.cpu = figures_of(r.cpu, r.sum.read.ops + r.sum.write.ops, r.machine, r.beyond);
  w.hosts_busy = r.hosts_busy;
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
    // With no --slot the width is the records' own, and each wider slot is then exactly one bin.
    w.line.width_ns = r.slot_ns > 0 ? r.slot_ns : r.line.slot_ns;
    w.line.each = slot_figures_of(r.line, w.line.width_ns);
    // The ramp is asked in seconds, while the slots count in nanoseconds.
    w.varied = variation_of(w.line.each, w.line.width_ns, r.line.end_ns - r.line.begin_ns, r.asked.ramp * 1000000000);
    if (!w.line.each.empty())
      w.dev_line = disk_lines_of(r.readings, {r.line.begin_ns, r.line.end_ns, w.line.width_ns, w.line.each.size()});
  }
  w.longest_gap_ns = r.line.longest_gap_ns;
  return w;
}

namespace {

// The figures of `ops` operations of `bytes` in `secs`, their latencies
// in `h`, the largest `max`.
slot_lat figures(std::uint64_t ops, double bytes, const rec::sparse& h, std::uint64_t max, double secs) {
  // A slot of no length gets rates of 0 instead of a division by zero. For example, 500 operations
  // of 4096 bytes each in 0.5 s give 1000 ops/s and 3.90625 MiB/s.
  slot_lat f;
  f.ops = ops;
  f.ops_per_sec = secs > 0 ? static_cast<double>(ops) / secs : 0;
  f.mib_per_sec = secs > 0 ? bytes / 1048576.0 / secs : 0;
  f.p50_ns = rec::quantile(h, 0.5, max);
  f.p99_ns = rec::quantile(h, 0.99, max);
  f.p999_ns = rec::quantile(h, 0.999, max);
  f.max_ns = ops ? max : 0;
  return f;
}

// A direction's largest in a slot of both: its highest bucket's value,
// never past the slot's largest.
std::uint64_t top(const rec::sparse& h, std::uint64_t max) {
  // Taking back() as the highest relies on the buckets standing in ascending order.
  return h.empty() ? 0 : std::min(max, rec::value_of(static_cast<int>(h.back().bucket)));
}

}  // namespace

std::vector<slot_figures> slot_figures_of(const timeline& t, std::int64_t width_ns) {
  std::vector<slot_figures> out;
  // The width must be a whole multiple of the bins', since a bin is never split: bins of 100 ms
  // can make slots of 500 ms, but 250 ms gives an empty list.
  if (t.slot_ns <= 0 || !t.lat || width_ns < t.slot_ns || width_ns % t.slot_ns) return out;
  const std::size_t k = static_cast<std::size_t>(width_ns / t.slot_ns);
  const std::int64_t run = t.end_ns - t.begin_ns;
  // A run of both directions has both in every slot, one of none where it
  // did only the other there: a reader knows which a slot's are.
  const bool apart = std::any_of(t.bins.begin(), t.bins.end(), [](const bin& b) { return b.reads > 0; }) &&
                    std::any_of(t.bins.begin(), t.bins.end(), [](const bin& b) { return b.writes > 0; });
  // Bins of 100 ms in slots of 500 ms make k = 5, so 12 bins give slots starting at bins 0, 5 and
  // 10, the last merging only two.
  for (std::size_t from = 0; from < t.bins.size(); from += k) {
    bin b;
    for (std::size_t i = from; i < std::min(t.bins.size(), from + k); ++i) {
      add_counts(b, t.bins[i]);
    }
    slot_figures f;
    f.from_ns = static_cast<std::int64_t>(from) * t.slot_ns;
    // The last holds what is left of the run.
    const double secs = static_cast<double>(std::max<std::int64_t>(0, std::min(width_ns, run - f.from_ns))) / 1e9;
    const std::uint64_t ops = b.reads + b.writes;
    rec::sparse both = b.read_lat;
    rec::add(both, b.write_lat);
    f.all = figures(ops, static_cast<double>(b.bytes), both, b.max_ns, secs);
    f.all.buckets = std::move(both);
    if (apart) {
      // A bin has one byte count for both directions, so the bytes are shared out by operations:
      // 16384 bytes over 3 reads and 1 write are 4096 each, 12288 read and 4096 written.
      const double per = ops ? static_cast<double>(b.bytes) / static_cast<double>(ops) : 0;
      f.read = figures(b.reads, per * static_cast<double>(b.reads), b.read_lat, top(b.read_lat, b.max_ns), secs);
      f.read->buckets = b.read_lat;
      f.write = figures(b.writes, per * static_cast<double>(b.writes), b.write_lat, top(b.write_lat, b.max_ns), secs);
      f.write->buckets = b.write_lat;
    }
    out.push_back(std::move(f));
  }
  return out;
}

spread spread_of(const std::vector<double>& v) {
  spread s;
  s.n = v.size();
  // min_element of an empty vector is its end, which must not be dereferenced; n = 0 tells the
  // reader there is no spread.
  if (v.empty()) return s;
  s.min = *std::min_element(v.begin(), v.end());
  s.max = *std::max_element(v.begin(), v.end());
  for (const double x : v) s.mean += x / static_cast<double>(v.size());
  // The population's deviation: the slots are all there are.
  double sq = 0;
  for (const double x : v) sq += (x - s.mean) * (x - s.mean);
  s.sd = std::sqrt(sq / static_cast<double>(v.size()));
  return s;
}

variation variation_of(const std::vector<slot_figures>& each, std::int64_t width_ns, std::int64_t run_ns,
                       std::int64_t ramp_ns) {
  std::vector<double> ops, mib;
  for (const slot_figures& f : each) {
    // A slot counts only if it lies wholly between the ramp's end and the run's. With slots of 1
    // s, a ramp of 2 s and a run of 5.5 s, those from 2, 3 and 4 s count; the one from 5 s would
    // end at 6 s and is left out.
    if (f.from_ns < ramp_ns || f.from_ns + width_ns > run_ns) continue;
    ops.push_back(f.all.ops_per_sec);
    mib.push_back(f.all.mib_per_sec);
  }
  return {spread_of(ops), spread_of(mib)};
}

// The result points into `each`, so it is good only while that vector lives unchanged. It is null
// where no slot holds operations, and of equal p99s the earliest slot wins.
const slot_figures* worst_slot(const std::vector<slot_figures>& each) {
  const slot_figures* w = nullptr;
  for (const slot_figures& f : each)
    if (f.all.ops && (!w || f.all.p99_ns > w->all.p99_ns)) w = &f;
  return w;
}

std::string devices_text(const row& r) { return joined(r.devices, 0); }

}  // namespace sweep
