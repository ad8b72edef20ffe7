/*
 * Turns a saved sweep file into charts: the arguments are read first, then the prefix and gnuplot
 * are checked before the file is opened, so a run that could not draw stops early. Status 2 means
 * the charts were never begun, 1 that drawing them failed.
 */
#include "sweep/plot_command.h"

#include "sweep/charts.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/hosts.h"
#include "sweep/input.h"
#include "sweep/plot.h"
#include "sweep/say.h"
#include "sweep/words.h"

namespace sweep {

int plot_command(const std::vector<std::string>& args) {
  std::string file, prefix;
  bool bad = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A last "--plot" without a value falls through to the final branch and is refused, as is a
    // second file; of several prefixes the last one counts.
    if (a == "--plot" && i + 1 < args.size()) {
      prefix = args[++i];
    } else if (a.rfind("--plot=", 0) == 0) {
      prefix = a.substr(7);
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      bad = true;
    }
  }
  if (bad || file.empty() || prefix.empty()) {
    say("usage: " + std::string(program()) + " plot FILE.csv|FILE.jsonl --plot PREFIX");
    return 2;
  }
  const std::string odd = bad_prefix(prefix);
  if (!odd.empty()) {
    say(odd);
    return 2;
  }
  const std::string gnuplot = find_gnuplot();
  if (gnuplot.empty()) {
    say(no_gnuplot());
    return 2;
  }
  std::string text, why;
  if (!read_input(file, longest_line, text, why)) {
    say(why);
    return 2;
  }
  chart_data d;
  if (!read_charts(text, d, why)) {
    say(file + ": " + why);
    return 2;
  }
  if (!draw(gnuplot, d, prefix, why)) {
    say("cannot draw the charts: " + why);
    return 1;
  }
  return 0;
}

}  // namespace sweep
