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

inline bool csv_series(std::string_view text, std::vector<sweep::series>& s, std::string& why) {
  std::vector<sweep::row> rows;
  return sweep::read_csv(text, rows, why) && sweep::series_of(rows, s, why);
}

inline bool json_series(std::string_view text, std::vector<sweep::series>& s, std::string& why) {
  std::vector<sweep::row> rows;
  return sweep::read_json_lines(text, rows, why) && sweep::series_of(rows, s, why);
}

inline bool time_series(std::string_view text, std::vector<sweep::time_series>& t, std::string& why) {
  std::vector<sweep::row> rows;
  if (!sweep::read_json_lines(text, rows, why)) return false;
  t = sweep::time_series_of(rows);
  return true;
}

inline bool distributions(std::string_view text, std::vector<sweep::distribution>& d, std::string& why) {
  std::vector<sweep::row> rows;
  if (!sweep::read_json_lines(text, rows, why)) return false;
  d = sweep::distributions_of(rows);
  return true;
}

}  // namespace read_back
