/*
 * Holds the table of charts and draws from it in order. Each entry turns its own part of the chart
 * data into a whole gnuplot script, or an empty string where there is nothing to draw, and draw
 * runs the scripts that are not empty one after another.
 */
#include "sweep/charts.h"

#include "platform/files.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"

namespace sweep {

const std::vector<chart>& charts() {
  // Built on the first call and then shared. The lambdas capture nothing, since only then do they
  // convert to the plain function pointer that chart holds.
  static const std::vector<chart> list = {
      // One script for both, which share the series' data blocks.
      {"throughput and latency",
       [](const chart_data& d, const std::string& prefix) { return script(d.counts, prefix); }},
      {"time",
       [](const chart_data& d, const std::string& prefix) {
         return d.times.empty() ? std::string() : time_script(d.times, prefix);
       }},
      {"distribution",
       [](const chart_data& d, const std::string& prefix) {
         return d.latencies.empty() ? std::string() : distribution_script(d.latencies, prefix);
       }},
      {"heat maps",
       [](const chart_data& d, const std::string& prefix) {
         return d.maps.empty() ? std::string() : heatmap_script(d.maps, prefix);
       }},
      {"latency over time",
       [](const chart_data& d, const std::string& prefix) {
         return d.lat_runs.empty() ? std::string() : lat_time_script(d.lat_runs, prefix);
       }},
      {"latency heat map over time",
       [](const chart_data& d, const std::string& prefix) {
         return d.lat_runs.empty() ? std::string() : lat_heat_script(d.lat_runs, prefix);
       }},
  };
  return list;
}

bool draw(const std::string& gnuplot, const chart_data& d, const std::string& prefix, std::string& why) {
  // A good prefix leaves `why` empty, which also clears whatever the caller had in it.
  why = bad_prefix(prefix);
  if (!why.empty()) return false;
  // The charts' names in the script are absolute, so that it runs
  // anywhere.
  const std::string abs = plat::absolute(prefix);
  for (const chart& c : charts()) {
    const std::string s = c.script(d, abs);
    // The first script that fails ends the drawing, with its reason in `why`; the ones run before
    // it are not undone.
    if (!s.empty() && !run_script(gnuplot, s, why)) return false;
  }
  return true;
}

}  // namespace sweep
