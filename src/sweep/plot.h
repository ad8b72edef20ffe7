// What the charts are drawn from, made from a sweep's rows alike for the
// live sweep and for `plot FILE`: the series of its copy counts, its time
// series, its distributions.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "sweep/charts.h"
#include "sweep/distribution.h"
#include "sweep/points.h"
#include "sweep/row.h"
#include "sweep/time_chart.h"

namespace sweep {

// What the charts are drawn from, made of a sweep's rows as they come:
// the series of the good rows, by family in the order they first appear
// (a matrix's by read and random percentage and block size, a workload of
// no family where it first appears);
// the first time series of each count of a workload, of a row with time
// slots (a failed one, a CSV's or an older version's has none); each
// count's distribution, its rows' histograms merged (a CSV's have none).
// A row is done with once added, so that a file of any length is read in
// one pass, a row at a time.
class chart_maker {
 public:
  chart_maker();
  ~chart_maker();
  chart_maker(const chart_maker&) = delete;
  chart_maker& operator=(const chart_maker&) = delete;

  void add(const row& r);
  // The series, time series and distributions, by workload then by copy
  // count; false with `why` where no row was good.
  bool made(chart_data& out, std::string& why) const;

 private:
  struct parts;
  std::unique_ptr<parts> p_;
};

// What the charts of a sweep's file are drawn from: its rows read as JSON
// lines (its first character "{") or as a CSV; false with `why` if `text`
// is neither, or has no good run.
bool read_charts(std::string_view text, chart_data& out, std::string& why);

}  // namespace sweep
