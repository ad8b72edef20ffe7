#include "sweep/csv_read.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <iterator>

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

}  // namespace

bool read_csv(std::string_view text, const std::function<void(const row&)>& each, std::string& why) {
  std::size_t pos = 0;
  std::vector<std::string> head, f;
  bool ok = true;
  if (!csv_record(text, pos, head, ok) || !ok) {
    why = "no header line";
    return false;
  }
  for (const csv_column& c : csv_columns)
    if (c.needed && std::find(head.begin(), head.end(), c.name) == head.end()) {
      why = "no column " + std::string(c.name) + " in its header";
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
    // Each column read where it is, those of good rows' figures only
    // into a good row; then what a row needs of several columns.
    row r;
    std::bitset<std::size(csv_columns)> got;
    const auto read = [&](bool of_good) {
      for (std::size_t c = 0; c < std::size(csv_columns); ++c)
        if (csv_columns[c].get && csv_columns[c].of_good == of_good)
          got[c] = csv_columns[c].get(field(static_cast<csv_col>(c)), r);
    };
    read(false);
    r.told = told;
    if (!told) r.asked = {};
    if (!r.ok) {
      each(r);
      continue;
    }
    const double copies = read_figure(field(csv_col::copies));
    if (!(copies >= 1 && copies <= 1e6 && copies == std::floor(copies))) {
      why = "line " + std::to_string(line) + " has no copy count";
      return false;
    }
    r.copies = static_cast<int>(copies);
    read(true);
    // The latencies the charts draw must be there for the row to have
    // any; a direction the run did not do has empty fields.
    const auto all = [&](csv_col from, std::size_t n) {
      for (std::size_t k = 0; k < n; ++k)
        if (!got[static_cast<std::size_t>(from) + k]) return false;
      return true;
    };
    if (got[static_cast<std::size_t>(csv_col::lat_p50_ms)] && got[static_cast<std::size_t>(csv_col::lat_p99_ms)] &&
        got[static_cast<std::size_t>(csv_col::lat_p999_ms)])
      r.in_ramp = field(csv_col::lat_mean_ms).empty() && field(csv_col::lat_max_ms).empty();
    else
      r.lat.reset();
    if (!all(csv_col::read_lat_p50_ms, 5)) r.read_lat.reset();
    if (!all(csv_col::write_lat_p50_ms, 5)) r.write_lat.reset();
    each(r);
  }
  return true;
}

}  // namespace sweep
