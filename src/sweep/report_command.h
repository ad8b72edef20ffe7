// ravelor-sweep report: one HTML page of the rows sweeps wrote.
#pragma once

#include <string>
#include <vector>

namespace sweep {

// ravelor-sweep report [LABEL=]FILE... -o REPORT.html: the arguments
// after "report"; the exit status: 0 with the page written, 2 for bad
// arguments, input that is no sweep's or a REPORT.html there already, 1
// where it cannot be written.
int report_command(const std::vector<std::string>& args);

}  // namespace sweep
