// The report: one self-contained HTML page of one or more sweeps, made of
// their rows a row at a time, the live sweep's or its files'. The page
// holds no script and fetches nothing; every text of the rows goes in
// through markup(). No platform code.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "record/merge.h"
#include "record/record.h"
#include "sweep/charts.h"
#include "sweep/compare.h"
#include "sweep/diskview.h"
#include "sweep/plot.h"
#include "sweep/row.h"
#include "sweep/timeline.h"

namespace sweep {

// One run as the page's table of runs has it: its figures, verdicts and
// the device's view, without its histograms and slots.
struct run_line {
  std::string workload, devices;   // asked_of's key and devices: its series
  std::string cell;                // its workload in words
  int copies = 0, repeat = 0;
  bool ok = false;
  std::string why, host;
  std::int64_t time_ns = 0;
  double ops = 0, mib = 0;         // NaN where the driver could not time it
  std::optional<rec::percentiles> lat;
  steadiness steady = steadiness::too_short;
  rec::checks verify;
  disk_totals dev;
  bool buffered = false;           // some device's transfers went through the cache
  std::int64_t longest_gap_ns = -1;
  std::uint64_t worst_p99_ns = 0;  // the worst slot's of its latency over time; 0 none
};

// What the page says of one sweep: its runs, where and with what they were
// made, and what its charts are drawn from.
struct sweep_view {
  std::string label;                    // the file's name, or "this sweep"
  std::vector<run_line> runs;
  std::vector<std::string> versions, hosts, abouts, commands;  // each once, in the order first seen
  std::int64_t first_ns = 0, last_ns = 0;
  bool charted = false;                 // `charts` holds a good run's
  chart_data charts;
};

// The view of a sweep, made of its rows as they come.
class report_maker {
 public:
  explicit report_maker(std::string label);
  void add(const row& r);
  sweep_view made() const;

 private:
  sweep_view v_;
  chart_maker charts_;
  std::vector<std::pair<std::string, std::string>> keys_;  // each command line's workload and devices
  int repeats_ = 0;
  bool verify_ = false;
};

// The command line of a plain sweep that made rows like `r`, as its rows
// tell it: its counts, repeats and options, the workload and devices
// quoted for a POSIX shell.
std::string command_of(const row& r, const std::vector<int>& counts, int repeats, bool verify);

// A figure's ratio as the page says it: "0.801 [0.772, 0.831] real", "1.002
// [0.950, 1.057] no real difference", "0.801, no interval: one run", "no
// figure".
std::string ratio_words(const ratio& r);

// The page of `sweeps`, with `c` their comparison where there are several.
// Its charts are the sweep's own SVG (svg.h).
std::string report_page(const std::vector<sweep_view>& sweeps, const comparison* c);

}  // namespace sweep
