// ravelor-sweep plot: the charts of a sweep's CSV or JSON lines file.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace sweep {

// Longer than any line of a CSV or JSON lines file the sweep writes, the
// largest a JSON line with its histograms, time slots and devices' names.
constexpr std::size_t longest_line = std::size_t{64} << 20;

// The text of `file` for `plot`: false with the line to say where it is no
// regular file (which may never end), has a line longer than `longest`
// (the reading stops there), or cannot be read.
bool read_input(const std::string& file, std::size_t longest, std::string& text, std::string& why);

// ravelor-sweep plot FILE.csv --plot PREFIX: the arguments after "plot";
// the exit status. The charts are those its file has input for
// (read_charts).
int plot_command(const std::vector<std::string>& args);

}  // namespace sweep
