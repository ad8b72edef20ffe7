#include "sweep/charts.h"

#include "platform/files.h"
#include "sweep/distribution.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/plot.h"
#include "sweep/points.h"
#include "sweep/time_chart.h"

namespace sweep {

bool draw_json(const std::string& gnuplot, std::string_view text, const std::string& prefix, bool& none,
               std::string& why) {
  none = false;
  std::vector<time_line> lines;
  std::vector<distribution> d;
  if (!read_json_lines(text, lines, why) || !read_distributions(text, d, why)) return false;
  if (lines.empty() && d.empty()) {
    none = true;
    why = "no good runs in it";
    return false;
  }
  const std::string abs = plat::absolute(prefix);
  return (lines.empty() || run_script(gnuplot, time_script(lines, abs), why)) &&
         (d.empty() || run_script(gnuplot, distribution_script(d, abs), why));
}

bool draw(const std::string& gnuplot, const std::vector<series>& s, const std::string& prefix,
          std::string& why) {
  // The charts' names in the script are absolute, so that it runs
  // anywhere.
  why = bad_prefix(prefix);
  if (!why.empty()) return false;
  return run_script(gnuplot, script(s, plat::absolute(prefix)), why);
}

}  // namespace sweep
