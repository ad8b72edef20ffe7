#include "sweep/grids.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <set>
#include <tuple>

#include "common/workload.h"
#include "record/merge.h"
#include "sweep/tally.h"

namespace sweep {

namespace {

// The median of the values, or none.
std::optional<double> median_or_none(const std::vector<double>& v) {
  if (v.empty()) return std::nullopt;
  return median(v);
}

}  // namespace

std::optional<grid_maker::place> grid_maker::add(const row& r, const asked& a) {
  // A row of no workload the sweep could have run is of no grid.
  rav::workload w;
  std::string why;
  if (!rav::read_fields(r.workload, w, why)) return std::nullopt;
  const std::string& seed = a.fields[rav::at(rav::fid::seed)];
  const auto id = std::tuple{a.devices, seed, a.given, w.begin_blk * w.blksz, w.end_blk * w.blksz};
  auto f = std::find_if(families_.begin(), families_.end(), [&](const family& o) { return o.id == id; });
  if (f == families_.end()) {
    families_.emplace_back();
    f = families_.end() - 1;
    f->id = id;
    f->fields = a.fields;
    f->devices = a.devices;
  } else if (constexpr std::size_t at = rav::at(rav::fid::iters); f->fields[at] != a.fields[at]) {
    // An earlier version's runs of several iters, as with --seconds.
    f->fields[at].clear();
  }
  if (std::find(f->sizes.begin(), f->sizes.end(), w.blksz) == f->sizes.end()) f->sizes.push_back(w.blksz);
  const place at = {static_cast<std::size_t>(f - families_.begin()), w.read_pct, w.rand_pct, w.blksz};
  runs& c = f->maps[{w.read_pct, w.rand_pct}][{r.copies, w.blksz}];
  c.key = a.key;
  if (!r.ok) return at;
  ++c.good;
  // A figure the driver could not time (inf) is none.
  if (std::isfinite(r.driver[1].value)) c.ops.push_back(r.driver[1].value);
  if (std::isfinite(r.driver[2].value)) c.kib.push_back(r.driver[2].value);
  if (r.lat) c.p99.push_back(static_cast<double>(r.lat->p99) / 1e6);
  c.histograms = c.histograms && r.histograms;
  return at;
}

std::vector<heatmap> grid_maker::made(const std::vector<distribution>& latencies) const {
  const auto several = std::count_if(families_.begin(), families_.end(), [](const family& f) { return f.sizes.size() > 1; });
  // The merged latencies by workload, devices and copies, found at once.
  std::map<std::tuple<std::string, std::string, int>, const distribution*> merged;
  for (const distribution& x : latencies) merged[{x.workload, x.devices, x.copies}] = &x;
  std::vector<heatmap> out;
  int number = 0;
  for (const family& f : families_) {
    if (f.sizes.size() < 2) continue;
    ++number;
    for (const auto& [mix, cs] : f.maps) {
      heatmap h;
      h.family = several > 1 ? number : 0;
      h.read_pct = mix.first;
      h.rand_pct = mix.second;
      h.fields = f.fields;
      h.fields[rav::at(rav::fid::read_pct)] = std::to_string(mix.first);
      h.fields[rav::at(rav::fid::rand_pct)] = std::to_string(mix.second);
      h.devices = f.devices;
      std::set<int> copies;
      std::set<std::uint32_t> sizes;
      for (const auto& [at, c] : cs) {
        copies.insert(at.first);
        sizes.insert(at.second);
      }
      h.copies.assign(copies.begin(), copies.end());
      h.sizes.assign(sizes.begin(), sizes.end());
      for (const int n : h.copies)
        for (const std::uint32_t bs : sizes) {
          heat_cell& cell = h.cells.emplace_back();
          const auto it = cs.find({n, bs});
          if (it == cs.end() || it->second.good == 0) continue;
          const runs& c = it->second;
          cell.ops = median_or_none(c.ops);
          if (const auto kib = median_or_none(c.kib)) cell.mibs = *kib / 1024;
          // Every operation of the cell's runs together, as the table
          // has them; a CSV tells only each run's.
          const auto d = merged.find({c.key, f.devices, n});
          if (c.histograms && d != merged.end() && d->second->all.n > 0)
            cell.p99_ms = static_cast<double>(rec::percentiles_of(d->second->all).p99) / 1e6;
          else
            cell.p99_ms = median_or_none(c.p99);
        }
      out.push_back(std::move(h));
    }
  }
  return out;
}

}  // namespace sweep
