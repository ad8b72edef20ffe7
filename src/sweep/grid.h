// A matrix's figures on standard output: a table for each read mix and
// random share, copies by block size; the line of each cell as its last
// run ends; and the saturation point of each workload. No platform code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sweep/matrix.h"
#include "sweep/tally.h"

namespace sweep {

// A cell of the matrix and the tally of its runs.
struct tallied {
  cell at;
  count_row c;
};

// For each read percentage and random share (in the order of the lists):
// a heading naming the mix, then a row for each copy count and a column
// for each block size, each cell's ops/s and MiB/s with its p99 beneath;
// "failed" where none of its runs was good, "-" where it was not run.
// Where those tables are wider than `width` columns (0: no limit), a line
// for each cell instead, as cell_row writes it, in the lists' order.
std::string grid_tables(const std::vector<int>& reads, const std::vector<int>& rands,
                        const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies,
                        const std::vector<tallied>& cells, int width);

// A cell in one line (its read and random shares, block size, copies,
// runs, ops/s, MiB/s and p99), a line under it for each failed run; and
// the head of those lines.
std::string cell_head();
std::string cell_row(const tallied& t);

// The saturation point of each workload of the matrix (read percentage,
// random share and block size), judged among its copy counts as a plain
// sweep's is and said in a line naming it; nothing for a workload of one
// count. A matrix of one workload is a plain sweep: its line as ever,
// saturation_line's.
std::string grid_saturation(const std::vector<int>& reads, const std::vector<int>& rands,
                            const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies,
                            const std::vector<tallied>& cells);

}  // namespace sweep
