// The kinds of chart svg_charts() draws, each of its own input.
#pragma once

#include <vector>

#include "sweep/svg.h"
#include "sweep/svg_draw.h"

namespace sweep {

// The throughput and the latency against copies.
svg_chart svg_throughput(const std::vector<series>& all);
svg_chart svg_latency(const std::vector<series>& all);
// The time chart and the distribution.
svg_chart svg_time(const std::vector<time_series>& lines);
svg_chart svg_distribution(const std::vector<distribution>& all);
// A run's latency over time.
svg_chart svg_lat_time(const lat_run& r);
// A map's chart of one measure, and a run's latency heat map over time.
svg_chart svg_heatmap(const heatmap& h, const heat_measure& m);
svg_chart svg_lat_heat(const lat_run& r);

// The charts' width and their plots' height.
inline constexpr int svg_width = 1000, svg_plot_h = 420;

}  // namespace sweep
