#include "sweep/csv_read.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "common/workload.h"
#include "sweep/csv.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// One record of CSV text from `pos`: fields, quotes doubled inside
// quotes; false at the end of the text.
bool csv_record(std::string_view t, std::size_t& pos, std::vector<std::string>& f, bool& ok) {
  f.clear();
  ok = true;
  if (pos >= t.size()) return false;
  std::string cur;
  bool quoted = false;
  while (pos < t.size()) {
    const char c = t[pos++];
    if (quoted) {
      if (c != '"') {
        cur += c;
      } else if (pos < t.size() && t[pos] == '"') {
        cur += '"';
        ++pos;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      f.push_back(std::move(cur));
      cur.clear();
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      cur += c;
    }
  }
  ok = !quoted;
  f.push_back(std::move(cur));
  return true;
}

// What the charts read of a row: a CSV without one of them is none of
// the sweep's.
constexpr csv_col needed[] = {csv_col::read_pct,    csv_col::rand_pct,    csv_col::blksz,      csv_col::begin_blk,
                              csv_col::end_blk,     csv_col::seed,        csv_col::iters,      csv_col::devices,
                              csv_col::copies,      csv_col::ops_per_sec, csv_col::kib_per_sec, csv_col::lat_p50_ms,
                              csv_col::lat_p99_ms,  csv_col::lat_p999_ms, csv_col::status};

// A number of a field, where it is one.
template <class T>
bool whole(const std::string& s, T& out) {
  std::uint64_t v = 0;
  if (!rav::plain_number(s.c_str(), UINT64_MAX, v) || v > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = static_cast<T>(v);
  return true;
}

}  // namespace

bool read_csv(std::string_view text, const std::function<void(const row&)>& each, std::string& why) {
  std::size_t pos = 0;
  std::vector<std::string> head, f;
  bool ok = true;
  if (!csv_record(text, pos, head, ok) || !ok) {
    why = "no header line";
    return false;
  }
  for (const csv_col c : needed)
    if (std::find(head.begin(), head.end(), col_name(c)) == head.end()) {
      why = "no column " + std::string(col_name(c)) + " in its header";
      return false;
    }
  // Where each column of this version is in the header; past its end for
  // one it does not have.
  std::size_t at[static_cast<std::size_t>(csv_col::count)];
  for (std::size_t c = 0; c < std::size(at); ++c)
    at[c] = static_cast<std::size_t>(std::find(head.begin(), head.end(), col_name(static_cast<csv_col>(c))) -
                                     head.begin());
  const auto has = [&](csv_col c) { return at[static_cast<std::size_t>(c)] < head.size(); };
  const bool told = has(csv_col::given_iters) && has(csv_col::given_seconds);
  // An earlier version wrote the checked runs' six columns after the
  // others whatever the header above them said: its rows may be of either
  // width.
  const std::size_t plain = static_cast<std::size_t>(csv_col::verify_checked),
                    checked = static_cast<std::size_t>(csv_col::given_iters);
  int line = 1;
  while (csv_record(text, pos, f, ok)) {
    ++line;
    if (f.size() == 1 && f[0].empty()) continue;  // a blank line
    if (f == head) continue;                      // a file appended to by another version
    const bool fits = f.size() == head.size() || (!told && (f.size() == plain || f.size() == checked) &&
                                                  head.size() >= plain && head.size() <= checked);
    if (!ok || !fits) {
      why = "line " + std::to_string(line) + " is not a row of the header's " + std::to_string(head.size()) +
            " columns";
      return false;
    }
    // The row's field in column `c`; "" where the row has none.
    static const std::string none;
    const auto field = [&](csv_col c) -> const std::string& {
      const std::size_t k = at[static_cast<std::size_t>(c)];
      return k < f.size() ? f[k] : none;
    };
    const auto ms = [&](csv_col c, std::uint64_t& ns) { return read_ms(field(c), ns); };
    row r;
    read_utc(field(csv_col::time), r.time_ns);
    r.host = field(csv_col::host);
    r.version = field(csv_col::version);
    for (std::size_t k = 0; k < rav::workload_fields; ++k)
      r.workload.push_back(field(static_cast<csv_col>(static_cast<std::size_t>(csv_col::read_pct) + k)));
    r.devices = {field(csv_col::devices)};
    r.told = told;
    if (told) {
      whole(field(csv_col::given_iters), r.asked.iters);
      whole(field(csv_col::given_seconds), r.asked.seconds);
      whole(field(csv_col::given_ramp), r.asked.ramp);
    }
    whole(field(csv_col::repeat), r.repeat);
    rec::checks& v = r.verify;
    v.on = whole(field(csv_col::verify_checked), v.checked);
    whole(field(csv_col::verify_unstamped), v.unstamped);
    whole(field(csv_col::verify_corrupt), v.corrupt);
    whole(field(csv_col::verify_misplaced), v.misplaced);
    whole(field(csv_col::verify_stale), v.stale);
    whole(field(csv_col::verify_untracked), v.untracked);
    r.ok = field(csv_col::status) == "ok";
    r.why = field(csv_col::error);
    r.cpu_us_per_op = read_figure(field(csv_col::cpu_us_per_op));
    if (!r.ok) {
      whole(field(csv_col::copies), r.copies);
      each(r);
      continue;
    }
    const double copies = read_figure(field(csv_col::copies));
    if (!(copies >= 1 && copies <= 1e6 && copies == std::floor(copies))) {
      why = "line " + std::to_string(line) + " has no copy count";
      return false;
    }
    r.copies = static_cast<int>(copies);
    for (const auto& [i, c] : {std::pair{0, csv_col::ms_per_op}, std::pair{1, csv_col::ops_per_sec},
                               std::pair{2, csv_col::kib_per_sec}})
      r.driver[static_cast<std::size_t>(i)] = {read_figure(field(c)), field(c)};
    // The latencies the charts draw must be there for the row to have
    // any; the others are read where they are.
    rec::percentiles p;
    if (ms(csv_col::lat_p50_ms, p.p50) && ms(csv_col::lat_p99_ms, p.p99) && ms(csv_col::lat_p999_ms, p.p999)) {
      ms(csv_col::lat_p90_ms, p.p90);
      ms(csv_col::lat_p9999_ms, p.p9999);
      r.in_ramp = field(csv_col::lat_mean_ms).empty() && field(csv_col::lat_max_ms).empty();
      p.mean = read_figure(field(csv_col::lat_mean_ms)) * 1e6;
      ms(csv_col::lat_max_ms, p.max);
      r.lat = p;
    }
    // A direction the run did not do has empty fields.
    const csv_col firsts[] = {csv_col::read_lat_p50_ms, csv_col::write_lat_p50_ms};
    for (std::size_t d = 0; d < 2; ++d) {
      const auto col = [&](std::size_t k) { return static_cast<csv_col>(static_cast<std::size_t>(firsts[d]) + k); };
      rec::percentiles q;
      if (ms(col(0), q.p50) && ms(col(1), q.p90) && ms(col(2), q.p99) && ms(col(3), q.p999) && ms(col(4), q.p9999))
        (d == 0 ? r.read_lat : r.write_lat) = q;
    }
    std::uint64_t spread = 0;
    if (ms(csv_col::begin_spread_ms, spread)) r.begin_spread_ns = static_cast<std::int64_t>(spread);
    r.slowest = read_figure(field(csv_col::slowest_ops_per_sec));
    r.fastest = read_figure(field(csv_col::fastest_ops_per_sec));
    const std::string& st = field(csv_col::steady);
    r.steady = st == "yes" ? steadiness::yes : st == "no" ? steadiness::no : steadiness::too_short;
    each(r);
  }
  return true;
}

}  // namespace sweep
