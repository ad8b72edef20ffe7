#include "record/merge.h"

#include <algorithm>
#include <cstdio>

#include "record/json.h"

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

// Slowest, median and fastest of the rates, sorted.
void rank_rates(summary& s) {
  const std::vector<double>& r = s.rates;
  const std::size_t k = r.size();
  if (k == 0) return;
  s.slowest = r.front();
  s.fastest = r.back();
  s.median = k % 2 ? r[k / 2] : (r[k / 2 - 1] + r[k / 2]) / 2;
}

}  // namespace

summary summarize(const std::vector<record>& rs) {
  const bool one_host = std::all_of(rs.begin(), rs.end(),
                                    [&](const record& r) { return r.host == rs.front().host; });
  return summarize(rs, !one_host);
}

// Each record a summary of one copy, merged into the others': the window
// and the rates are merge's, written once.
summary summarize(const std::vector<record>& rs, bool wall) {
  summary s;
  for (const record& r : rs) {
    summary one;
    one.copies = 1;
    one.read = r.read;
    one.write = r.write;
    one.all = r.read.lat;
    one.all.merge(r.write.lat);
    const moments& m = wall ? r.wall : r.clock;
    one.first_begin = one.last_begin = m.begin;
    one.first_end = one.last_end = m.end;
    // A copy whose operations took no measurable time counts as taking 1 ns.
    const std::int64_t ns = std::max<std::int64_t>(m.end - m.begin, 1);
    one.rates = {static_cast<double>(r.read.ops + r.write.ops) * 1e9 / static_cast<double>(ns)};
    one.transfers = r.transfers;
    merge(s, one);
  }
  return s;
}

void merge(summary& to, const summary& s, std::int64_t shift) {
  if (s.copies == 0) return;
  const bool first = to.copies == 0;
  to.copies += s.copies;
  add(to.read, s.read);
  add(to.write, s.write);
  to.all.merge(s.all);
  const std::int64_t fb = s.first_begin + shift, lb = s.last_begin + shift;
  const std::int64_t fe = s.first_end + shift, le = s.last_end + shift;
  to.first_begin = first ? fb : std::min(to.first_begin, fb);
  to.last_begin = first ? lb : std::max(to.last_begin, lb);
  to.first_end = first ? fe : std::min(to.first_end, fe);
  to.last_end = first ? le : std::max(to.last_end, le);
  std::vector<double> rates(to.rates.size() + s.rates.size());
  std::merge(to.rates.begin(), to.rates.end(), s.rates.begin(), s.rates.end(), rates.begin());
  to.rates = std::move(rates);
  rank_rates(to);
  add(to.transfers, s.transfers);
}

std::string to_json(const summary& s) {
  std::string r = "{\"copies\":" + std::to_string(s.copies) +
                  ",\"first_begin_ns\":" + std::to_string(s.first_begin) +
                  ",\"last_begin_ns\":" + std::to_string(s.last_begin) +
                  ",\"first_end_ns\":" + std::to_string(s.first_end) +
                  ",\"last_end_ns\":" + std::to_string(s.last_end) + ",\"rates\":[";
  for (std::size_t i = 0; i < s.rates.size(); ++i) {
    // Seventeen digits bring a double back exactly.
    char b[64];
    std::snprintf(b, sizeof b, "%.17g", s.rates[i]);
    r += (i ? "," : "") + std::string(b);
  }
  return r + "],\"read\":" + to_json(s.read) + ",\"write\":" + to_json(s.write) +
         ",\"transfers\":" + to_json(s.transfers) + "}";
}

bool from_json(std::string_view text, summary& out, std::string& why) {
  out = summary();
  json::value v;
  if (!json::parse(text, v, why)) return false;
  std::uint64_t copies = 0;
  const json::value* c = v.get("copies");
  const json::value* fb = v.get("first_begin_ns");
  const json::value* lb = v.get("last_begin_ns");
  const json::value* fe = v.get("first_end_ns");
  const json::value* le = v.get("last_end_ns");
  const json::value* rates = v.get("rates");
  if (!c || !c->as_u64(copies) || !fb || !fb->as_i64(out.first_begin) || !lb ||
      !lb->as_i64(out.last_begin) || !fe || !fe->as_i64(out.first_end) || !le ||
      !le->as_i64(out.last_end) || !rates || rates->t != json::value::type::array ||
      rates->items.size() != copies) {
    why = "not a summary";
    return false;
  }
  out.copies = static_cast<std::size_t>(copies);
  for (const json::value& r : rates->items) {
    double d = 0;
    if (!r.as_double(d)) {
      why = "not a summary";
      return false;
    }
    out.rates.push_back(d);
  }
  if (!std::is_sorted(out.rates.begin(), out.rates.end())) {
    why = "not a summary";
    return false;
  }
  std::string w;
  if (!read_direction(v.get("read"), out.read, w) || !read_direction(v.get("write"), out.write, w)) {
    why = "not a summary: " + w;
    return false;
  }
  if (const json::value* t = v.get("transfers"); t && !read_transfers(*t, out.transfers, w)) {
    why = "not a summary: " + w;
    return false;
  }
  out.all = out.read.lat;
  out.all.merge(out.write.lat);
  rank_rates(out);
  return true;
}

}  // namespace rec
