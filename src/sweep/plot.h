// What the charts are drawn from, read back from a sweep's CSV or JSON
// lines: the series of its copy counts, its time lines, its distributions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/charts.h"
#include "sweep/distribution.h"
#include "sweep/points.h"
#include "sweep/time_chart.h"

namespace sweep {

// The series of the good rows of a sweep's CSV, in the order their
// workloads first appear; false with `why` if `text` is not one.
bool read_csv(std::string_view text, std::vector<series>& out, std::string& why);

// The time lines of a sweep's JSON lines, by workload in the order they
// first appear, then by copy count; false with `why` if `text` is not
// one. Runs without a series (failed ones, records of an older version)
// are left out; none at all is no error, but an empty `out`.
bool read_json_lines(std::string_view text, std::vector<time_line>& out, std::string& why);

// The series of the good runs of a sweep's JSON lines, as read_csv gives
// those of its CSV; false with `why` if `text` is not one.
bool read_json_series(std::string_view text, std::vector<series>& out, std::string& why);

// The distributions of a sweep's JSON lines, ordered as read_json_lines
// orders its lines; false with `why` if `text` is not one, or a good
// run's line has no histograms.
bool read_distributions(std::string_view text, std::vector<distribution>& out, std::string& why);

// What the charts of a sweep's file are drawn from: of JSON lines (its
// first character "{") the series, time lines and distributions, of a CSV
// the series; false with `why` if `text` is neither, or has no good run.
bool read_charts(std::string_view text, chart_data& out, std::string& why);

}  // namespace sweep
