// The charts drawn as SVG by the sweep itself, for a page that must not
// need gnuplot: the same charts the gnuplot list draws (charts.h), of the
// same input, each one <svg> element that a page inlines as it is.
#pragma once

#include <string>
#include <vector>

#include "sweep/charts.h"

namespace sweep {

// A chart as SVG: `name` as the gnuplot chart's files are named after
// their prefix ("throughput", "latency", "time", "distribution",
// "heatmap-70read-100rand-ops", "lattime-4", "latheat-2-4", ...); `title`
// its title, the user's bytes as they came (markup() them to show them);
// `svg` an element with its xmlns, a viewBox and width 100%, a <title>,
// no script, no reference but to its own ids, no font but the reader's
// sans-serif; every text in it marked up, its figures in the C locale.
struct svg_chart {
  std::string name;
  std::string title;
  std::string svg;
};

// One for each chart the gnuplot list draws of `d`, in its order:
// throughput against copies, latency against throughput, the time chart, the
// distribution, each heat map of each measure, and each run's latency over
// time and its heat map over time (a long run in columns of several
// slots, their histograms added, as the gnuplot one is).
std::vector<svg_chart> svg_charts(const chart_data& d);

// A line of a chart against copies: a point a count, `lo` and `hi` its
// whisker's ends (NaN: none), `v` NaN where the count has no figure.
struct copies_point {
  int copies = 0;
  double v = 0, lo = 0, hi = 0;
};
struct copies_line {
  std::string name;  // in the key
  std::vector<copies_point> pts;
};

// How a chart against copies draws its figures.
enum class copies_scale {
  linear,   // from 0, as ops/s and MiB/s
  latency,  // a log axis of milliseconds, as latency_axis()
  ratio,    // a log axis about 1 (ratio_axis()), a line at 1: B/A with its interval
};

// A chart of `lines` against copies (a log axis of base 2): each line's
// points joined, its whiskers drawn; `what` the y axis's label. Of two
// sides of a comparison, or of the ratios between them.
svg_chart svg_copies(const std::string& name, const std::string& title, const std::string& what,
                     copies_scale scale, const std::vector<copies_line>& lines);

}  // namespace sweep
