#include "sweep/csv.h"

#include <cmath>
#include <iterator>
#include <string_view>

#include "common/workload.h"
#include "record/record.h"
#include "sweep/judge.h"
#include "sweep/row.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// A field of what users typed or the system named, which a spreadsheet
// must not take for a formula: one that begins with = + - @, a tab or a
// carriage return gets a single quote in front (OWASP's advice on CSV
// injection); csv_field then quotes it as any field.
std::string defused(const std::string& s) {
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos;
  return formula ? "'" + s : s;
}

// A direction's quantiles, in the order of their columns.
constexpr std::uint64_t rec::percentiles::*quantiles[] = {&rec::percentiles::p50, &rec::percentiles::p90,
                                                          &rec::percentiles::p99, &rec::percentiles::p999,
                                                          &rec::percentiles::p9999};

}  // namespace

const char* col_name(csv_col c) {
  // The workload's columns are its fields, under their keys; the names
  // here are the columns around them.
  static constexpr auto first = static_cast<std::size_t>(csv_col::read_pct);
  static constexpr std::size_t fields = rav::workload_fields;
  static_assert(static_cast<std::size_t>(csv_col::devices) == first + fields, "a column for each field");
  static constexpr const char* names[] = {
      "time", "host", "version",
      "devices", "copies", "repeat", "ms_per_op", "ops_per_sec", "kib_per_sec", "lat_mean_ms", "lat_p50_ms",
      "lat_p90_ms", "lat_p99_ms", "lat_p999_ms", "lat_p9999_ms", "lat_max_ms", "begin_spread_ms",
      "slowest_ops_per_sec", "fastest_ops_per_sec", "status", "error", "steady", "cpu_us_per_op",
      "read_lat_p50_ms", "read_lat_p90_ms", "read_lat_p99_ms", "read_lat_p999_ms", "read_lat_p9999_ms",
      "write_lat_p50_ms", "write_lat_p90_ms", "write_lat_p99_ms", "write_lat_p999_ms", "write_lat_p9999_ms",
      "verify_checked", "verify_unstamped", "verify_corrupt", "verify_misplaced", "verify_stale",
      "verify_untracked", "given_iters", "given_seconds", "given_ramp"};
  static_assert(std::size(names) + fields == static_cast<std::size_t>(csv_col::count));
  const auto i = static_cast<std::size_t>(c);
  if (i < first) return names[i];
  return i < first + fields ? rav::fields[i - first].key : names[i - fields];
}

std::string csv_head() {
  std::string s;
  for (std::size_t c = 0; c < static_cast<std::size_t>(csv_col::count); ++c)
    s += std::string(c ? "," : "") + col_name(static_cast<csv_col>(c));
  return s + "\n";
}

std::string csv_row(const row& r) {
  // The workload is plain numbers (opts.cc): only the fields of free text
  // could hold a formula.
  std::vector<std::string> f = {utc(r.time_ns), defused(r.host), r.version};
  for (std::size_t i = 0; i < rav::workload_fields; ++i) f.push_back(i < r.workload.size() ? r.workload[i] : "");
  f.push_back(defused(devices_text(r)));
  f.push_back(std::to_string(r.copies));
  f.push_back(std::to_string(r.repeat));
  if (r.ok && r.lat) {
    const rec::percentiles& p = *r.lat;
    for (const rav::printed& t : r.driver) f.push_back(t.text);
    // Nothing after a ramp the run ended within.
    f.push_back(r.in_ramp ? "" : num(p.mean / 1e6, 6));
    for (const std::uint64_t v : {p.p50, p.p90, p.p99, p.p999, p.p9999}) f.push_back(ms6(v));
    f.push_back(r.in_ramp ? "" : ms6(p.max));
    f.push_back(ms6(r.begin_spread_ns));
    f.push_back(num(r.slowest, 3));
    f.push_back(num(r.fastest, 3));
  } else {
    f.resize(f.size() + 13);  // no figures for a failed run
  }
  f.push_back(r.ok ? "ok" : "failed");
  f.push_back(defused(r.why));
  f.push_back(r.ok ? steady_text(r.steady) : "");
  f.push_back(std::isfinite(r.cpu_us_per_op) ? num(r.cpu_us_per_op, 3) : "");
  for (const std::optional<rec::percentiles>* d : {&r.read_lat, &r.write_lat})
    for (const std::uint64_t rec::percentiles::*v : quantiles)
      f.push_back(r.ok && *d ? ms6((**d).*v) : "");
  const rec::checks& v = r.verify;
  for (const std::uint64_t n : {v.checked, v.unstamped, v.corrupt, v.misplaced, v.stale, v.untracked})
    f.push_back(v.on ? std::to_string(n) : "");
  f.push_back(std::to_string(r.asked.iters));
  for (const std::int64_t given : {r.asked.seconds, r.asked.ramp})
    f.push_back(given > 0 ? std::to_string(given) : "");
  std::string s;
  for (std::size_t i = 0; i < f.size(); ++i) s += (i ? "," : "") + csv_field(f[i]);
  return s + "\n";
}

}  // namespace sweep
