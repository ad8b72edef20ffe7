// ravelor-sweep plot: the charts of a sweep's CSV or JSON lines file.
#pragma once

#include <string>
#include <vector>

#include "sweep/input.h"

namespace sweep {

// ravelor-sweep plot FILE.csv --plot PREFIX: the arguments after "plot";
// the exit status. The charts are those its file has input for
// (read_charts).
int plot_command(const std::vector<std::string>& args);

}  // namespace sweep
