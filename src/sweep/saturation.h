// Where a sweep saturates the device: the copy count past which more
// copies buy next to no more operations a second.
#pragma once

#include <string>
#include <vector>

#include "sweep/tally.h"

namespace sweep {

// A copy count and its ops/s (the median of its good runs).
struct level {
  int copies = 0;
  double ops = 0;
};

// Doubling the copies or more must add at least this much to count.
inline constexpr double gain = 0.10;

struct saturation {
  bool judged = false;  // some count has another at least twice as large
  int copies = 0;       // the point; 0 if the sweep never saturates
};

// N is the saturation point if the sweep has a count of 2N copies or
// more, and every such count has less than (1 + gain) times N's ops/s;
// the smallest such N. Levels whose ops/s is not a finite number are left
// out; their order does not matter.
saturation saturates(const std::vector<level>& levels);

// The line under the table, from its rows (failed counts left out):
// "saturates at N copies: X ops/s, p99 Y ms", or why there is no point.
std::string saturation_line(const std::vector<count_row>& rows);

}  // namespace sweep
