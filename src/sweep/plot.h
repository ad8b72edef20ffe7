// What the charts are drawn from, made from a sweep's rows alike for the
// live sweep and for `plot FILE`: the series of its copy counts, its time
// series, its distributions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/charts.h"
#include "sweep/distribution.h"
#include "sweep/points.h"
#include "sweep/row.h"
#include "sweep/time_chart.h"

namespace sweep {

// The series of the good rows, in the order their workloads first appear;
// false with `why` where none is good.
bool series_of(const std::vector<row>& rows, std::vector<series>& out, std::string& why);

// The time series of the good rows with time slots, by workload in the
// order they first appear, then by copy count: the first such row of a
// count. Rows without slots (failed ones, of a CSV or of an older
// version) are left out; none at all is an empty list.
std::vector<time_series> time_series_of(const std::vector<row>& rows);

// The distributions of the good rows with histograms (a CSV's have none),
// ordered as time_series_of orders its lines: each count's rows merged.
std::vector<distribution> distributions_of(const std::vector<row>& rows);

// All three; false with `why` where no row is good.
bool charts_of(const std::vector<row>& rows, chart_data& out, std::string& why);

// What the charts of a sweep's file are drawn from: its rows read as JSON
// lines (its first character "{") or as a CSV; false with `why` if `text`
// is neither, or has no good run.
bool read_charts(std::string_view text, chart_data& out, std::string& why);

}  // namespace sweep
