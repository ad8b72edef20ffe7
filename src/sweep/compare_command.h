// ravelor-sweep compare: two or more sweeps' files compared, the first
// the baseline.
#pragma once

#include <string>
#include <vector>

namespace sweep {

// The threshold of a --fail-if option: "5%" or "5" as 0.05; false where
// it is no percentage of 0 up to 100 (`below_100`: up to but not 100).
bool read_percent(const std::string& text, bool below_100, double& out);

// ravelor-sweep compare A B [C ...] [--json] [--plot PREFIX]
// [--fail-if-slower P%] [--fail-if-p99-up P%]: the arguments after
// "compare"; the exit status: 0, 1 where a threshold is passed, 2 where
// the input cannot be read or nothing in it pairs.
int compare_command(const std::vector<std::string>& args);

}  // namespace sweep
