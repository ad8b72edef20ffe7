// The sweep's commands that read the files of earlier sweeps in place of
// running one: plot, compare and report, each after the program's name.
#pragma once

#include <string>
#include <vector>

#include "sweep/hosts.h"

namespace sweep {

// Whether `name` is one of them.
bool is_command(const std::string& name);

// Command `name` with the arguments after it, on the lead host alone (the
// others end at once, with status 0); "-h" or "--help" among them is the
// help, as the program's own. The exit status.
int run_command(const std::string& name, const std::vector<std::string>& args, const hosts& h);

}  // namespace sweep
