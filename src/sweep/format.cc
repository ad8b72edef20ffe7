#include "sweep/format.h"

#include <cmath>
#include <iterator>
#include <cstdio>
#include <string_view>

#include "record/json.h"
#include "record/record.h"
#include "sweep/opts.h"
#include "sweep/origin.h"

namespace sweep {

namespace {

// Non-finite figures spelt alike on every platform, whatever its C library
// would print.
std::string num(double v, int decimals) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return fixed(v, decimals);
}

// Nanoseconds as milliseconds, exactly: six decimals.
std::string ms6(std::int64_t ns) {
  const bool neg = ns < 0;
  const std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
  char b[64];
  std::snprintf(b, sizeof b, "%s%llu.%06llu", neg ? "-" : "", static_cast<unsigned long long>(u / 1000000),
                static_cast<unsigned long long>(u % 1000000));
  return b;
}
std::string ms6(std::uint64_t ns) { return ms6(static_cast<std::int64_t>(ns)); }

std::string pct(double v) { return std::isfinite(v) ? num(v * 100, 1) + "%" : "-"; }

std::string pad(const std::string& s, std::size_t w) {
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

// The table's columns: header and width.
struct col {
  const char* head;
  std::size_t w;
};
constexpr col cols[] = {{"copies", 6},  {"runs", 5},    {"ops/s", 11},   {"spread", 7},
                        {"KiB/s", 11},  {"spread", 7},  {"mean ms", 9},  {"p50 ms", 9},
                        {"p99 ms", 9},  {"p99.9 ms", 9}, {"max ms", 9},  {"begins ms", 10},
                        {"slowest ops/s", 14}, {"steady", 6}, {"cpu us/op", 10},
                        // Of checked runs alone: sectors checked and failed.
                        {"checked", 13}, {"failed", 7}};
constexpr std::size_t checked_cols = 2;

std::string line(const std::vector<std::string>& cells) {
  std::string s;
  for (std::size_t i = 0; i < cells.size(); ++i) s += (i ? " " : "") + pad(cells[i], cols[i].w);
  return s + "\n";
}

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

std::string joined(const std::vector<std::string>& v, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < v.size(); ++i) s += (i > from ? " " : "") + v[i];
  return s;
}

// A driver's figure as JSON: the text it printed, null where JSON has no
// number for it.
std::string json_fig(const rav::printed& f) {
  return std::isfinite(f.value) && !f.text.empty() ? f.text : "null";
}

std::string json_rate(double v) { return std::isfinite(v) ? num(v, 3) : "null"; }

// The latencies' mean and largest: without the ramp where over_time could
// leave it out, else the histogram's.
double lat_mean(const run_result& r, const rec::percentiles& p) { return r.ramp_left_out ? r.lat_mean_ns : p.mean; }
std::uint64_t lat_max(const run_result& r, const rec::percentiles& p) {
  return r.ramp_left_out ? r.lat_max_ns : p.max;
}

// A checked run's counts of sectors, as a record holds them; nothing for
// a run that was not checked.
std::string checks_json(const rec::checks& c) {
  if (!c.on) return "";
  return ",\"verify\":{\"checked\":" + std::to_string(c.checked) + ",\"unstamped\":" + std::to_string(c.unstamped) +
         ",\"corrupt\":" + std::to_string(c.corrupt) + ",\"misplaced\":" + std::to_string(c.misplaced) +
         ",\"stale\":" + std::to_string(c.stale) + ",\"untracked\":" + std::to_string(c.untracked) + "}";
}

// What the user asked, beside the workload a run did.
std::string given_json(const request& q) {
  const auto secs = [](std::int64_t v) { return v > 0 ? std::to_string(v) : std::string("null"); };
  return "{\"iters\":" + std::to_string(q.iters) + ",\"seconds\":" + secs(q.seconds) +
         ",\"ramp\":" + secs(q.ramp) + "}";
}

// What steady was judged over, from the run's first begin: while every
// copy ran, after the ramp; null where that left no time.
std::string steady_window(const run_result& r) {
  if (r.judged_to_ns <= r.judged_from_ns) return "null";
  return "{\"from\":" + ms6(r.judged_from_ns) + ",\"to\":" + ms6(r.judged_to_ns) + "}";
}

}  // namespace

std::string series_json(const timeline& t) {
  if (t.slot_ns <= 0) return "null";
  std::string s = "{\"slot_ms\":" + ms6(t.slot_ns) + ",\"whole\":" + std::to_string(whole_bins(t)) +
                  ",\"ops_per_sec\":[";
  const std::vector<double> v = rates(t);
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + json_rate(v[i]);
  return s + "]}";
}

std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

std::string ms3(double ns) { return num(ns / 1e6, 3); }

std::string title(const std::string& host, const std::vector<std::string>& args, int repeats) {
  return "ravelor-sweep " + std::string(RAVELOR_VERSION) + " on " + host + ": " + joined(args, 0) +
         ", " + std::to_string(repeats) + (repeats == 1 ? " run" : " runs") + " a count\n";
}

std::string head(bool verify) {
  std::vector<std::string> h;
  for (const col& c : cols) h.emplace_back(c.head);
  if (!verify) h.resize(h.size() - checked_cols);
  return line(h);
}

std::string table_head() { return head(false); }

std::string table_row(const count_row& c) {
  const std::string runs = std::to_string(c.good) + "/" + std::to_string(c.runs);
  std::string s;
  if (c.good == 0) {
    s = pad(std::to_string(c.copies), cols[0].w) + " " + pad(runs, cols[1].w) + "  failed\n";
  } else {
    std::vector<std::string> cells = {
        std::to_string(c.copies), runs, num(c.ops, 1), pct(c.ops_spread), num(c.kib, 1),
        pct(c.kib_spread), c.lat_unknown ? "-" : ms3(c.lat.mean), ms3(static_cast<double>(c.lat.p50)),
        ms3(static_cast<double>(c.lat.p99)), ms3(static_cast<double>(c.lat.p999)),
        c.lat_unknown ? "-" : ms3(static_cast<double>(c.lat.max)), ms3(static_cast<double>(c.begin_spread)),
        num(c.slowest, 1), steady_text(c.steady), std::isfinite(c.cpu_us) ? num(c.cpu_us, 3) : "-"};
    if (c.verify.on) {
      cells.push_back(std::to_string(c.verify.checked));
      cells.push_back(std::to_string(c.verify.failed()));
    }
    s = line(cells);
  }
  s += rw_lines(c);
  for (const auto& [repeat, why] : c.failed)
    s += std::string(cols[0].w + 1, ' ') + "run " + std::to_string(repeat) + " failed: " + why + "\n";
  return s;
}

std::string rw_lines(const count_row& c) {
  if (c.good == 0 || c.read_ops == 0 || c.write_ops == 0) return "";
  std::string s;
  for (const auto& [what, p] : {std::pair{"reads", &c.read_lat}, std::pair{"writes", &c.write_lat}}) {
    // The percentiles in their columns, the name where the row's figures
    // begin.
    std::string l = line({"", "", "", "", "", "", "", ms3(static_cast<double>(p->p50)),
                          ms3(static_cast<double>(p->p99)), ms3(static_cast<double>(p->p999))});
    s += l.replace(cols[0].w + 1, std::string_view(what).size(), what);
  }
  return s;
}

std::string table_head(std::size_t w, bool verify) {
  return w ? std::string("host") + std::string(w > 4 ? w - 4 : 0, ' ') + " " + head(verify) : head(verify);
}

std::string table_row(const count_row& c, const std::string& host, std::size_t w) {
  if (!w) return table_row(c);
  const std::string lead = host + std::string(w > host.size() ? w - host.size() : 0, ' ') + " ";
  const std::string rows = table_row(c);
  // Every line of the row, its failed runs too, moves right by the column.
  std::string s;
  std::size_t pos = 0;
  for (bool first = true; pos < rows.size(); first = false) {
    const std::size_t nl = rows.find('\n', pos);
    s += (first ? lead : std::string(lead.size(), ' ')) + rows.substr(pos, nl + 1 - pos);
    pos = nl + 1;
  }
  return s;
}

std::string hosts_line(const std::vector<std::string>& names, const std::vector<count_row>& rows,
                       std::size_t w) {
  std::size_t lo = rows.size(), hi = rows.size();
  for (std::size_t i = 0; i < rows.size() && i < names.size(); ++i) {
    if (rows[i].good == 0) continue;
    if (lo == rows.size() || rows[i].ops < rows[lo].ops) lo = i;
    if (hi == rows.size() || rows[i].ops > rows[hi].ops) hi = i;
  }
  if (lo == rows.size()) return "";
  return std::string(w + 1 + cols[0].w + 1, ' ') + "slowest host " + names[lo] + " " +
         num(rows[lo].ops, 1) + " ops/s, fastest " + names[hi] + " " + num(rows[hi].ops, 1) + " ops/s\n";
}

std::string busy_line(const count_row& c, std::size_t w) {
  if (c.good == 0 || !(c.busy > 0.9)) return "";
  return std::string(w ? w + 1 : 0, ' ') + std::string(cols[0].w + 1, ' ') + "the copies' CPU time came to " +
         num(c.busy * 100, 0) + "% of the host's processors over a run: the host, not the device, may be the limit\n";
}

std::string checks_line(const count_row& c, std::size_t w) {
  const std::string lead = std::string(w ? w + 1 : 0, ' ') + std::string(cols[0].w + 1, ' ');
  std::string s;
  if (!c.verify.on) return s;
  if (c.verify.unstamped > 0)
    s += lead + std::to_string(c.verify.unstamped) +
         " of the sectors read held no stamp (never written with one): their data could not be checked\n";
  if (c.verify.untracked > 0)
    s += lead + std::to_string(c.verify.untracked) +
         " writes went untracked (a copy's memory of its last writes was full): a write the device lost there "
         "could not show as stale\n";
  return s;
}

std::string unsteady_line(const std::vector<count_row>& rows) {
  std::string which;
  for (const count_row& c : rows)
    if (c.good > 0 && c.steady == steadiness::no) which += (which.empty() ? "" : ", ") + std::to_string(c.copies);
  if (which.empty()) return "";
  return "throughput not steady at copy counts " + which +
         " (it still changed over the runs' last five windows): run longer (--seconds)\n";
}

std::string warmup_line(int copies, const std::vector<warm_run>& runs, std::int32_t given, std::int32_t iters) {
  std::string s = std::string(cols[0].w + 1, ' ') + "warm-up of " + std::to_string(copies) +
                  (copies == 1 ? " copy" : " copies") + ", not counted:";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const warm_run& w = runs[i];
    s += (i ? "," : "") + std::string(" ") + std::to_string(w.iters) + " iters ";
    s += w.why.empty() ? "in " + ms3(static_cast<double>(w.window_ns)) + " ms" : "failed: " + w.why;
  }
  return s + (iters == given ? ", so its first run took the given " : ", so its first run took ") +
         std::to_string(iters) + " iters\n";
}

std::string ends_line(const std::vector<count_row>& rows) {
  std::string which;
  for (const count_row& c : rows)
    if (c.good > 0 && c.ends_apart > 0.1)
      which += (which.empty() ? "" : ", ") + std::to_string(c.copies) + " (" +
               ms3(static_cast<double>(c.end_spread)) + " ms of a " + ms3(static_cast<double>(c.end_window)) +
               " ms run)";
  if (which.empty()) return "";
  return "the copies' ends were more than a tenth of a run apart at copy counts " + which +
         ": steady was judged only while every copy ran\n";
}

std::string missed_line(const std::vector<count_row>& rows, std::int64_t seconds) {
  if (seconds <= 0) return "";
  const double want = static_cast<double>(seconds) * 1e9;
  std::string which;
  for (const count_row& c : rows)
    for (const auto& [repeat, ns] : c.windows)
      if (std::fabs(static_cast<double>(ns) - want) > 0.25 * want)
        which += (which.empty() ? "" : ", ") + std::to_string(c.copies) + (c.copies == 1 ? " copy" : " copies") +
                 " run " + std::to_string(repeat) + " (" + ms3(static_cast<double>(ns)) + " ms)";
  if (which.empty()) return "";
  return "runs whose window missed the " + std::to_string(seconds) + " s asked for by more than 25%: " + which +
         "\n";
}

std::string in_ramp_line(const std::vector<count_row>& rows, std::int64_t ramp) {
  std::string which;
  for (const count_row& c : rows)
    if (c.in_ramp > 0)
      which += (which.empty() ? "" : ", ") + std::to_string(c.copies) + " (" + std::to_string(c.in_ramp) + " of " +
               std::to_string(c.good) + (c.good == 1 ? " run)" : " runs)");
  if (which.empty()) return "";
  return "runs that ended within the " + std::to_string(ramp) + " s ramp at copy counts " + which +
         ": nothing was left after it, so their mean ms, max ms and steady are empty\n";
}

std::string ramp_line(std::int64_t seconds) {
  return "the first " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
          " of each run left out of mean ms, max ms and steady (the percentiles and the driver's figures "
         "hold the whole run)\n";
}

std::string clocks_line(const std::vector<std::string>& names, const std::vector<std::int64_t>& offsets) {
  std::string s;
  for (std::size_t i = 1; i < names.size() && i < offsets.size(); ++i)
    s += std::string(s.empty() ? "" : ", ") + names[i] + " " + (offsets[i] < 0 ? "" : "+") + ms6(offsets[i]) +
         " ms";
  return s.empty() ? "" : "clocks against " + names[0] + ": " + s + "\n";
}

const char* col_name(csv_col c) {
  static constexpr const char* names[] = {
      "time", "host", "version", "read_pct", "rand_pct", "blksz", "begin_blk", "end_blk", "seed", "iters",
      "devices", "copies", "repeat", "ms_per_op", "ops_per_sec", "kib_per_sec", "lat_mean_ms", "lat_p50_ms",
      "lat_p90_ms", "lat_p99_ms", "lat_p999_ms", "lat_p9999_ms", "lat_max_ms", "begin_spread_ms",
      "slowest_ops_per_sec", "fastest_ops_per_sec", "status", "error", "steady", "cpu_us_per_op",
      "read_lat_p50_ms", "read_lat_p90_ms", "read_lat_p99_ms", "read_lat_p999_ms", "read_lat_p9999_ms",
      "write_lat_p50_ms", "write_lat_p90_ms", "write_lat_p99_ms", "write_lat_p999_ms", "write_lat_p9999_ms",
      "verify_checked", "verify_unstamped", "verify_corrupt", "verify_misplaced", "verify_stale",
      "verify_untracked", "given_iters", "given_seconds", "given_ramp"};
  static_assert(std::size(names) == static_cast<std::size_t>(csv_col::count));
  return names[static_cast<std::size_t>(c)];
}

std::string csv_head() {
  std::string s;
  for (std::size_t c = 0; c < static_cast<std::size_t>(csv_col::count); ++c)
    s += std::string(c ? "," : "") + col_name(static_cast<csv_col>(c));
  return s + "\n";
}

std::string csv_row(const run_result& r) {
  // The workload is plain numbers (opts.cc): only the fields of free text
  // could hold a formula.
  std::vector<std::string> f = {utc(r.time_ns), defused(r.host), RAVELOR_VERSION};
  for (std::size_t i = 0; i < 7; ++i) f.push_back(i < r.args.size() ? r.args[i] : "");
  f.push_back(defused(joined(r.args, 7)));
  f.push_back(std::to_string(r.copies));
  f.push_back(std::to_string(r.repeat));
  if (r.ok) {
    const rec::percentiles p = rec::percentiles_of(r.sum.all);
    for (const rav::printed& t : r.figs) f.push_back(t.text);
    // Nothing after a ramp the run ended within.
    f.push_back(r.in_ramp ? "" : num(lat_mean(r, p) / 1e6, 6));
    for (const std::uint64_t v : {p.p50, p.p90, p.p99, p.p999, p.p9999}) f.push_back(ms6(v));
    f.push_back(r.in_ramp ? "" : ms6(lat_max(r, p)));
    f.push_back(ms6(r.sum.begin_spread()));
    f.push_back(num(r.sum.slowest, 3));
    f.push_back(num(r.sum.fastest, 3));
  } else {
    f.resize(f.size() + 13);  // no figures for a failed run
  }
  f.push_back(r.ok ? "ok" : "failed");
  f.push_back(defused(r.why));
  f.push_back(r.ok ? steady_text(r.steady) : "");
  f.push_back(std::isfinite(cpu_us_per_op(r)) ? num(cpu_us_per_op(r), 3) : "");
  for (const rec::direction* d : {&r.sum.read, &r.sum.write}) {
    const rec::percentiles p = rec::percentiles_of(d->lat);
    for (const std::uint64_t v : {p.p50, p.p90, p.p99, p.p999, p.p9999})
      f.push_back(r.ok && d->lat.n > 0 ? ms6(v) : "");
  }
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

std::string json_row(const run_result& r) {
  using rec::json::quote;
  // Named and numbered as the records are; where the run came from beside
  // the workload.
  std::string s = "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":" + quote(utc(r.time_ns)) +
                  ",\"host\":" + quote(r.host) + ",\"ravelor_version\":" + quote(RAVELOR_VERSION) + ",\"args\":[";
  for (std::size_t i = 0; i < r.args.size(); ++i) s += (i ? "," : "") + quote(r.args[i]);
  s += "],\"workload\":" + workload_json(r.args) + ",\"given\":" + given_json(r.asked) +
       ",\"hosts\":" + (r.about.empty() ? "null" : r.about);
  s += ",\"copies\":" + std::to_string(r.copies) + ",\"repeat\":" + std::to_string(r.repeat) +
       ",\"status\":" + quote(r.ok ? "ok" : "failed") + ",\"error\":" + quote(r.why);
  if (!r.ok) {
    return s + ",\"driver\":null,\"latency_ms\":null,\"begin_spread_ms\":null,"
               "\"end_spread_ms\":null,\"window_ms\":null,\"copy_ops_per_sec\":null,"
               "\"read\":null,\"write\":null,\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":null,"
               "\"series\":null" +
           checks_json(r.verify) + "}\n";
  }
  const rec::summary& m = r.sum;
  const rec::percentiles p = rec::percentiles_of(m.all);
  s += ",\"driver\":{\"ms_per_op\":" + json_fig(r.figs[0]) +
       ",\"ops_per_sec\":" + json_fig(r.figs[1]) +
       ",\"kib_per_sec\":" + json_fig(r.figs[2]) + "}";
  const double mean = lat_mean(r, p);
  s += ",\"latency_ms\":{\"mean\":" + (std::isfinite(mean) && !r.in_ramp ? num(mean / 1e6, 6) : "null") +
       ",\"p50\":" + ms6(p.p50) + ",\"p90\":" + ms6(p.p90) + ",\"p99\":" + ms6(p.p99) +
       ",\"p999\":" + ms6(p.p999) + ",\"p9999\":" + ms6(p.p9999) +
       ",\"max\":" + (r.in_ramp ? std::string("null") : ms6(lat_max(r, p))) + "}";
  s += ",\"begin_spread_ms\":" + ms6(m.begin_spread()) + ",\"end_spread_ms\":" + ms6(m.end_spread()) +
       ",\"window_ms\":" + ms6(m.last_end - m.first_begin);
  s += ",\"copy_ops_per_sec\":{\"slowest\":" + json_rate(m.slowest) +
       ",\"median\":" + json_rate(m.median) + ",\"fastest\":" + json_rate(m.fastest) + "}";
  s += ",\"read\":" + rec::to_json(m.read) + ",\"write\":" + rec::to_json(m.write);
  const char* st = r.steady == steadiness::yes ? "true" : r.steady == steadiness::no ? "false" : "null";
  const double cpu = cpu_us_per_op(r);
  s += std::string(",\"steady\":") + st + ",\"steady_window_ms\":" + steady_window(r) +
       ",\"cpu_us_per_op\":" + (std::isfinite(cpu) ? num(cpu, 3) : "null");
  s += ",\"series\":" + series_json(r.line) + checks_json(r.verify) + "}\n";
  return s;
}

std::string utc(std::int64_t ns) {
  // Whole seconds, rounded down, then the civil date of the day number.
  std::int64_t secs = ns / 1000000000;
  if (ns % 1000000000 < 0) --secs;
  std::int64_t days = secs / 86400, rest = secs % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to year, month, day: Howard Hinnant's civil_from_days.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char b[128];  // room for any 64-bit fields, though a date needs 21
  std::snprintf(b, sizeof b, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d),
                static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return b;
}

}  // namespace sweep
