#include "sweep/plot.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

#include "common/workload.h"
#include "sweep/asked.h"
#include "sweep/grids.h"
#include "sweep/input.h"
#include "sweep/tally.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// The copies of one run and its figures, as its row gives them (ms).
struct run_figs {
  int copies = 0;
  double ops = 0, kib = 0, p50 = 0, p99 = 0, p999 = 0;
  double r99 = std::nan(""), w99 = std::nan("");
};

point point_of(int copies, const std::vector<run_figs>& runs);

// A run too short for the driver to time has no rate to draw: its
// workload a series still, which its charts say has no points.
bool timed(const run_figs& r) {
  return std::isfinite(r.ops) && std::isfinite(r.kib) && std::isfinite(r.p50) && std::isfinite(r.p99) &&
         std::isfinite(r.p999);
}

// The good runs of a file, by workload and devices in the order they
// first appear, then by copy count: the series they make, alike from a
// CSV and from JSON lines.
class run_table {
 public:
  // A run of workload `w` (asked_of's key, the devices) named by
  // `fields`; `r` its figures, or none where the driver could not time it,
  // which makes its series all the same, of no point.
  void add(const std::pair<std::string, std::string>& w, const std::vector<std::string>& fields,
           const run_figs* r) {
    if (runs_.find(w) == runs_.end()) {
      order_.push_back(w);
      fields_[w] = fields;
      runs_[w];
    } else if (constexpr std::size_t at = rav::at(rav::fid::iters); fields_[w][at] != fields[at]) {
      // An earlier version's series of runs of several iters, as with
      // --seconds: named without them.
      fields_[w][at].clear();
    }
    if (r) runs_[w][r->copies].push_back(*r);
  }

  // False with `why` where there is none.
  bool made(std::vector<series>& out, std::string& why) const {
    for (const key& w : order_) {
      series s;
      s.workload = w.first;
      s.devices = w.second;
      s.fields = fields_.at(w);
      std::vector<level> levels;
      for (const auto& [copies, rs] : runs_.at(w)) {
        s.pts.push_back(point_of(copies, rs));
        levels.push_back({copies, s.pts.back().ops});
      }
      s.sat = saturates(levels);
      out.push_back(std::move(s));
    }
    if (out.empty()) why = "no good runs in it";
    return !out.empty();
  }

 private:
  using key = std::pair<std::string, std::string>;
  std::vector<key> order_;
  std::map<key, std::map<int, std::vector<run_figs>>> runs_;
  std::map<key, std::vector<std::string>> fields_;
};

// The median of the values that are there; NaN for none.
double median_of(const std::vector<double>& v) {
  std::vector<double> f;
  for (const double x : v)
    if (std::isfinite(x)) f.push_back(x);
  return f.empty() ? std::nan("") : median(f);
}

point point_of(int copies, const std::vector<run_figs>& runs) {
  point p;
  p.copies = copies;
  p.runs = static_cast<int>(runs.size());
  std::vector<double> ops, mib, p50, p99, p999, r99, w99;
  for (const run_figs& r : runs) {
    r99.push_back(r.r99);
    w99.push_back(r.w99);
    ops.push_back(r.ops);
    mib.push_back(r.kib / 1024);
    p50.push_back(r.p50);
    p99.push_back(r.p99);
    p999.push_back(r.p999);
  }
  p.ops = median(ops);
  p.ops_lo = *std::min_element(ops.begin(), ops.end());
  p.ops_hi = *std::max_element(ops.begin(), ops.end());
  p.mib = median(mib);
  p.mib_lo = *std::min_element(mib.begin(), mib.end());
  p.mib_hi = *std::max_element(mib.begin(), mib.end());
  p.p50 = median(p50);
  p.p99 = median(p99);
  p.p999 = median(p999);
  p.r99 = median_of(r99);
  p.w99 = median_of(w99);
  return p;
}

// A workload's place in the charts' order: its family's first appearance
// (or its own, of no family), then its read and random percentages and
// block size, so that a matrix's lines, whose cells ran shuffled, are
// listed by mix and size.
using rank = std::tuple<std::size_t, int, int, std::uint32_t>;
using ranks = std::map<std::pair<std::string, std::string>, rank>;

int copies_of(const series&) { return 0; }
template <class T>
int copies_of(const T& t) {
  return t.copies;
}

// `out` by workload in that order, then by copy count.
template <class T>
void in_order(std::vector<T>& out, const ranks& rs) {
  std::stable_sort(out.begin(), out.end(), [&](const T& a, const T& b) {
    const rank& ra = rs.at({a.workload, a.devices});
    const rank& rb = rs.at({b.workload, b.devices});
    return ra != rb ? ra < rb : copies_of(a) < copies_of(b);
  });
}

// Where workloads of other seeds are the same in words, which leave the
// seed out, their lines say it.
template <class T>
void seeds_told(std::vector<T>& out) {
  std::map<std::string, std::set<std::string>> seeds;
  for (const T& t : out) seeds[words(t.fields, t.devices)].insert(t.fields[rav::at(rav::fid::seed)]);
  for (T& t : out) t.seed_told = seeds[words(t.fields, t.devices)].size() > 1;
}

// Of each count of a workload, its median run by ops/s: the lower of the
// two middle ones where there is an even number, a run that was made.
std::vector<lat_run> median_runs(const std::vector<std::pair<double, lat_run>>& all) {
  std::vector<lat_run> out;
  std::map<std::tuple<std::string, std::string, int>, std::vector<const std::pair<double, lat_run>*>> counts;
  std::vector<std::tuple<std::string, std::string, int>> order;
  for (const auto& c : all) {
    const auto k = std::tuple{c.second.workload, c.second.devices, c.second.copies};
    auto& v = counts[k];
    if (v.empty()) order.push_back(k);
    v.push_back(&c);
  }
  for (const auto& k : order) {
    auto v = counts[k];
    std::stable_sort(v.begin(), v.end(), [](const auto* a, const auto* b) { return a->first < b->first; });
    out.push_back(v[(v.size() - 1) / 2]->second);
    out.back().runs = static_cast<int>(v.size());
  }
  return out;
}

// Where the runs are of several workloads, each's number in their order,
// from 1, which their charts' names carry.
void numbered(std::vector<lat_run>& out) {
  std::vector<std::pair<std::string, std::string>> seen;
  for (const lat_run& r : out)
    if (std::find(seen.begin(), seen.end(), std::pair{r.workload, r.devices}) == seen.end())
      seen.emplace_back(r.workload, r.devices);
  if (seen.size() < 2) return;
  for (lat_run& r : out)
    r.number = static_cast<int>(std::find(seen.begin(), seen.end(), std::pair{r.workload, r.devices}) - seen.begin()) + 1;
}

}  // namespace

struct chart_maker::parts {
  run_table runs;
  grid_maker grids;
  ranks order;
  std::map<std::string, std::size_t> groups;  // a family or a workload of none: its first appearance
  std::vector<time_series> times;
  std::vector<distribution> latencies;
  // Each good run of a count of a workload with time slots and its ops/s,
  // in the order they come: a count's median is known only at the end.
  std::vector<std::pair<double, lat_run>> lat_runs;
};

chart_maker::chart_maker() : p_(std::make_unique<parts>()) {}
chart_maker::~chart_maker() = default;

void chart_maker::add(const row& r) {
  const asked a = asked_of(r);
  // A failed run is a cell of its grid still, missing.
  const auto at = p_->grids.add(r, a);
  if (const auto w = std::pair{a.key, a.devices}; p_->order.find(w) == p_->order.end()) {
    const std::string group = at ? "family " + std::to_string(at->family) : "workload " + a.key + "\n" + a.devices;
    const std::size_t g = p_->groups.emplace(group, p_->groups.size()).first->second;
    p_->order[w] = at ? rank{g, at->read_pct, at->rand_pct, at->blksz} : rank{g, 0, 0, 0};
  }
  if (!r.ok) return;
  // Its figures for its count's point.
  run_figs f;
  f.copies = r.copies;
  f.ops = r.driver[1].value;
  f.kib = r.driver[2].value;
  const auto ms = [](std::uint64_t ns) { return static_cast<double>(ns) / 1e6; };
  if (r.lat) {
    f.p50 = ms(r.lat->p50);
    f.p99 = ms(r.lat->p99);
    f.p999 = ms(r.lat->p999);
  } else {
    f.p50 = f.p99 = f.p999 = std::nan("");
  }
  // A direction the run did not do: NaN.
  if (r.read_lat) f.r99 = ms(r.read_lat->p99);
  if (r.write_lat) f.w99 = ms(r.write_lat->p99);
  p_->runs.add({a.key, a.devices}, a.fields, timed(f) ? &f : nullptr);
  // The first time series of its count, where it has slots.
  std::vector<time_series>& times = p_->times;
  const bool seen = std::any_of(times.begin(), times.end(), [&](const time_series& o) {
    return o.workload == a.key && o.devices == a.devices && o.copies == r.copies;
  });
  if (r.line.slot_ns > 0 && !seen) {
    time_series t;
    t.workload = a.key;
    t.devices = a.devices;
    t.fields = a.fields;
    t.iters = r.workload.size() == rav::workload_fields ? r.workload[rav::at(rav::fid::iters)] : "";
    t.copies = r.copies;
    t.slot_s = static_cast<double>(r.line.slot_ns) / 1e9;
    const std::size_t whole = std::min(r.line.whole, r.line.ops.size());
    t.ops.assign(r.line.ops.begin(), r.line.ops.begin() + static_cast<std::ptrdiff_t>(whole));
    times.push_back(std::move(t));
  }
  if (r.line.slot_ns > 0) {
    lat_run l;
    l.workload = a.key;
    l.devices = a.devices;
    l.fields = a.fields;
    l.copies = r.copies;
    l.repeat = r.repeat;
    l.ramp_s = static_cast<double>(r.asked.ramp);
    l.width_ns = r.line.width_ns;
    l.each = r.line.each;
    p_->lat_runs.emplace_back(std::isfinite(f.ops) ? f.ops : 0, std::move(l));
  }
  // Its histograms merged into its count's, where it has them.
  if (!r.histograms) return;
  std::vector<distribution>& ds = p_->latencies;
  auto it = std::find_if(ds.begin(), ds.end(), [&](const distribution& d) {
    return d.workload == a.key && d.devices == a.devices && d.copies == r.copies;
  });
  if (it == ds.end()) {
    ds.emplace_back();
    it = ds.end() - 1;
    it->workload = a.key;
    it->devices = a.devices;
    it->fields = a.fields;
    it->copies = r.copies;
  }
  it->read.merge(r.read.lat);
  it->write.merge(r.write.lat);
  it->all.merge(r.read.lat);
  it->all.merge(r.write.lat);
}

bool chart_maker::made(chart_data& out, std::string& why) const {
  out = {};
  if (!p_->runs.made(out.counts, why)) return false;
  in_order(out.counts, p_->order);
  out.times = p_->times;
  in_order(out.times, p_->order);
  out.latencies = p_->latencies;
  in_order(out.latencies, p_->order);
  seeds_told(out.counts);
  seeds_told(out.times);
  seeds_told(out.latencies);
  out.maps = p_->grids.made(out.latencies);
  out.lat_runs = median_runs(p_->lat_runs);
  in_order(out.lat_runs, p_->order);
  seeds_told(out.lat_runs);
  numbered(out.lat_runs);
  return true;
}

bool read_charts(std::string_view text, chart_data& out, std::string& why) {
  chart_maker m;
  out = {};
  return read_rows(text, [&](const row& r) { m.add(r); }, why) && m.made(out, why);
}

}  // namespace sweep
