#include "record/merge.h"

#include <algorithm>

namespace rec {

percentiles percentiles_of(const hist& h) {
  percentiles p;
  p.p50 = h.quantile(0.50);
  p.p90 = h.quantile(0.90);
  p.p99 = h.quantile(0.99);
  p.p999 = h.quantile(0.999);
  p.p9999 = h.quantile(0.9999);
  p.max = h.n ? h.max : 0;
  p.mean = h.mean();
  return p;
}

namespace {

void add(direction& to, const direction& d) {
  to.ops += d.ops;
  to.bytes += d.bytes;
  to.errors += d.errors;
  to.lat.merge(d.lat);
}

}  // namespace

summary summarize(const std::vector<record>& rs) {
  summary s;
  s.copies = rs.size();
  if (rs.empty()) return s;
  const bool one_host = std::all_of(rs.begin(), rs.end(),
                                    [&](const record& r) { return r.host == rs.front().host; });
  std::vector<double> rates;
  for (std::size_t i = 0; i < rs.size(); ++i) {
    const record& r = rs[i];
    add(s.read, r.read);
    add(s.write, r.write);
    const moments& m = one_host ? r.clock : r.wall;
    if (i == 0) {
      s.first_begin = s.last_begin = m.begin;
      s.first_end = s.last_end = m.end;
    } else {
      s.first_begin = std::min(s.first_begin, m.begin);
      s.last_begin = std::max(s.last_begin, m.begin);
      s.first_end = std::min(s.first_end, m.end);
      s.last_end = std::max(s.last_end, m.end);
    }
    // A copy whose operations took no measurable time counts as taking 1 ns.
    const std::int64_t ns = std::max<std::int64_t>(m.end - m.begin, 1);
    rates.push_back(static_cast<double>(r.read.ops + r.write.ops) * 1e9 / static_cast<double>(ns));
  }
  s.all = s.read.lat;
  s.all.merge(s.write.lat);
  std::sort(rates.begin(), rates.end());
  s.slowest = rates.front();
  s.fastest = rates.back();
  const std::size_t k = rates.size();
  s.median = k % 2 ? rates[k / 2] : (rates[k / 2 - 1] + rates[k / 2]) / 2;
  return s;
}

}  // namespace rec
