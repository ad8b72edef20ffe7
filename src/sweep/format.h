// What the sweep writes: the table on standard output, a CSV row and a
// JSON line per run. Every text here is stable; scripts read the last two.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep/result.h"

namespace sweep {

// The line above the table: what is swept, on which hosts ("node7", or
// "node7 and 3 other hosts").
std::string title(const std::string& host, const std::vector<std::string>& args, int repeats);
// The table's header line, and a count's row with a line under it for
// each of its failed runs.
std::string table_head();
std::string table_row(const count_row& c);

std::string csv_head();
std::string csv_row(const run_result& r);
std::string json_row(const run_result& r);

// A moment of the wall clock (ns since 1970) in UTC, to the second:
// "2024-03-05T14:07:09Z".
std::string utc(std::int64_t ns);

}  // namespace sweep
