// What the charts of a file's text are made of, read back as `plot` reads
// it: its rows, then the series, time series or distributions of them.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/csv_read.h"
#include "sweep/jsonl_read.h"
#include "sweep/plot.h"

namespace read_back {

// What the charts of `text` are drawn from, read as JSON lines or as a
// CSV as `plot` reads either.
inline bool charts(std::string_view text, bool json, sweep::chart_data& d, std::string& why) {
  sweep::chart_maker m;
  const auto each = [&](const sweep::row& r) { m.add(r); };
  return (json ? sweep::read_json_lines(text, each, why) : sweep::read_csv(text, each, why)) && m.made(d, why);
}

inline bool csv_series(std::string_view text, std::vector<sweep::series>& s, std::string& why) {
  sweep::chart_data d;
  const bool ok = charts(text, false, d, why);
  s = d.counts;
  return ok;
}

inline bool json_series(std::string_view text, std::vector<sweep::series>& s, std::string& why) {
  sweep::chart_data d;
  const bool ok = charts(text, true, d, why);
  s = d.counts;
  return ok;
}

// Of JSON lines without a good run, none: no error.
inline bool time_series(std::string_view text, std::vector<sweep::time_series>& t, std::string& why) {
  sweep::chart_data d;
  const bool ok = charts(text, true, d, why) || why == "no good runs in it";
  t = d.times;
  return ok;
}

inline bool distributions(std::string_view text, std::vector<sweep::distribution>& d, std::string& why) {
  sweep::chart_data c;
  const bool ok = charts(text, true, c, why) || why == "no good runs in it";
  d = c.latencies;
  return ok;
}

// Every row of `text`, as a reader hands them over.
template <class F>
bool rows_of(F read, std::string_view text, std::vector<sweep::row>& rows, std::string& why) {
  rows.clear();
  return read(text, [&](const sweep::row& r) { rows.push_back(r); }, why);
}

}  // namespace read_back
