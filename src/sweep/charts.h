// The charts of a sweep drawn: the live sweep hands over the rows it
// makes, `ravelor-sweep plot` those of a file, so that both draw the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/points.h"

namespace sweep {

// Draws the charts of `s` (read_csv's) with `gnuplot`; false with the reason.
bool draw(const std::string& gnuplot, const std::vector<series>& s, const std::string& prefix,
          std::string& why);

// The charts a sweep's JSON lines give: the time chart where its runs
// have series, the distribution where it has good runs; false with the
// reason, `none` set when there was nothing to draw.
bool draw_json(const std::string& gnuplot, std::string_view text, const std::string& prefix, bool& none,
               std::string& why);

}  // namespace sweep
