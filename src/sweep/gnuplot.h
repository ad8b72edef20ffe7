// gnuplot, which draws the charts: where it is and how a script is run.
#pragma once

#include <string>

namespace sweep {

// Runs `script` (a chart's) with `gnuplot`; false with the reason.
bool run_script(const std::string& gnuplot, const std::string& script, std::string& why);

// The line of a --plot that cannot be drawn: no gnuplot to run.
std::string no_gnuplot();

// gnuplot on the PATH, or "".
std::string find_gnuplot();

}  // namespace sweep
