// The charts of a sweep, one list that the live sweep and `ravelor-sweep
// plot` both draw from: each chart (or charts sharing a script) named, with
// the script it makes of its own input.
#pragma once

#include <string>
#include <vector>

#include "sweep/distribution.h"
#include "sweep/heatmap.h"
#include "sweep/lat_chart.h"
#include "sweep/points.h"
#include "sweep/time_chart.h"

namespace sweep {

// What a sweep's charts are drawn from, each chart's input of its own.
// A CSV gives the series alone; JSON lines give the time series, the
// distributions and the latency over time too.
struct chart_data {
  std::vector<series> counts;          // throughput and latency
  std::vector<time_series> times;        // time
  std::vector<distribution> latencies; // distribution
  std::vector<heatmap> maps;           // heat maps, of a matrix alone
  std::vector<lat_run> lat_runs;       // latency over time and its heat map
};

// A script of the list: what it draws, and its gnuplot script of `d`
// (`prefix` absolute), or "" where `d` has nothing for it.
struct chart {
  const char* name;
  std::string (*script)(const chart_data& d, const std::string& prefix);
};

// The charts in the order they are drawn.
const std::vector<chart>& charts();

// Draws each chart of the list that `d` has input for, with `gnuplot`;
// false with the reason.
bool draw(const std::string& gnuplot, const chart_data& d, const std::string& prefix, std::string& why);

}  // namespace sweep
