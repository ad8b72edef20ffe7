// ravelor-sweep compare: two or more sweeps' files compared, the first
// the baseline.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "sweep/compare.h"

namespace sweep {

// The threshold of a --fail-if option: "5%" or "5" as 0.05; false where
// it is no percentage of 0 up to 100 (`below_100`: up to but not 100).
bool read_percent(const std::string& text, bool below_100, double& out);

// One side of a comparison from its argument, FILE or LABEL=FILE (LABEL=
// where the whole is no file's name): its file (`file`) read as `command`
// reads it (read_input, read_rows), its rows without their histograms,
// slots and devices' views, which a comparison does not read: its runs
// (run_of each row), each row given to `each` too where there is one;
// false with the line to say, status 2.
bool read_side(const std::string& arg, const std::string& command, labelled& out, std::string& file,
               std::string& why, const std::function<void(const row&)>& each = {});

// ravelor-sweep compare A B [C ...] [--json] [--plot PREFIX]
// [--fail-if-slower P%] [--fail-if-p99-up P%]: the arguments after
// "compare"; the exit status: 0, 1 where a threshold is passed, 2 where
// the input cannot be read or nothing in it pairs.
int compare_command(const std::vector<std::string>& args);

}  // namespace sweep
