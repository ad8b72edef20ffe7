// The table the sweep prints on standard output: its title and head, a
// row for each copy count, and the lines under a row and under the table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep/tally.h"

namespace sweep {

// The line above the table: what is swept, on which hosts ("node7", or
// "node7 and 3 other hosts").
std::string title(const std::string& host, const std::vector<std::string>& args, int repeats);
// The table's header line, and a count's row with a line under it for
// each of its failed runs; a row of checked runs ends with the sectors
// checked and failed, under the head of `verify`.
std::string table_head();
std::string table_row(const count_row& c);
// `s` right-aligned in a column `w` wide, as the tables' figures are.
std::string pad(const std::string& s, std::size_t w);
// Under a row: a line for each of its failed runs, saying why, `indent`
// blanks in.
std::string failed_lines(const count_row& c, std::size_t indent);
// Under a count's row where its runs both read and wrote: a line each of
// the reads' and the writes' percentiles, under the table's; "" otherwise.
std::string rw_lines(const count_row& c);
// The same with a host column of width `w` in front, for several hosts: a
// row for each host of a count, then one for all of them ("all").
std::string table_head(std::size_t w, bool verify = false);
std::string table_row(const count_row& c, const std::string& host, std::size_t w);
// Under the all-hosts row: the host with the fewest and the one with the
// most ops/s among `rows` (of the hosts `names`).
std::string hosts_line(const std::vector<std::string>& names, const std::vector<count_row>& rows,
                       std::size_t w);
// Under a count's row, when its copies' CPU time came to more than 90% of
// a host's processors over a run's window: the host may have been the
// limit. "" otherwise.
std::string busy_line(const count_row& c, std::size_t w);
// Under a count's row of checked runs: the sectors that held no stamp,
// and the writes whose staleness went unchecked, where there were any; in
// a matrix, whose lines have no columns for them, first the sectors
// checked and failed.
std::string checks_line(const count_row& c, std::size_t w);
// A warm-up run of --seconds on this host: its iters a copy, and its
// window or why it failed.
struct warm_run {
  std::int32_t iters = 0;
  std::int64_t window_ns = 0;
  std::string why;
};
// Under a count's row, with --seconds: its warm-up's runs and the iters
// its first run took (`given` where they told nothing).
std::string warmup_line(int copies, const std::vector<warm_run>& runs, std::int32_t given, std::int32_t iters);
// Under the table: the counts whose copies' ends were more than a tenth
// of a run apart, with the worst run's spread and window; "" when none.
std::string ends_line(const std::vector<count_row>& rows);
// Under the table, with --seconds S: the runs whose window missed S by
// more than 25%; "" when none.
std::string missed_line(const std::vector<count_row>& rows, std::int64_t seconds);
// Under the table, with --ramp: the counts with runs that ended within
// it, whose figures after it are empty; "" when none.
std::string in_ramp_line(const std::vector<count_row>& rows, std::int64_t ramp);
// The table's heading with --ramp: which figures leave it out.
std::string ramp_line(std::int64_t seconds);
// Under the table, when a count's runs were not steady: which, and the
// hint to run longer. "" when none.
std::string unsteady_line(const std::vector<count_row>& rows);
// What became between runs of the pages a buffered run left in the
// system's cache: kept (a plain sweep, whose runs are alike), dropped
// before each run (a matrix), or kept because the system cannot drop them.
enum class cache_between { kept, dropped, cannot_drop };
// Under the table, where good runs were buffered: on which devices and
// why, that their figures include the system's cache, and for a matrix
// what became of the cache between runs. "" where none was.
std::string buffered_line(const std::vector<count_row>& rows, cache_between c);
// The hosts' clock offsets against the first, as measured (ns).
std::string clocks_line(const std::vector<std::string>& names, const std::vector<std::int64_t>& offsets);

}  // namespace sweep
