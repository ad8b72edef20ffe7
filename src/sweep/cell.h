// The cells a plan runs and each one's workload: a plain sweep's cells
// are its copy counts; a matrix's every combination of its lists.
#pragma once

#include <string>
#include <vector>

#include "common/workload.h"
#include "sweep/matrix.h"
#include "sweep/opts.h"

namespace sweep {

// The lists of `p`, in the order given; a field without one has the
// workload's value alone.
struct lists {
  std::vector<int> reads, rands;
  std::vector<std::uint32_t> sizes;
  std::vector<int> copies;
};
lists lists_of(const plan& p);

// Every cell of `p`, read percentage outermost and copies innermost.
std::vector<cell> cells_of(const plan& p);

// The workload of cell `c`: its read and random shares and block size, and
// where the size differs from the workload's, the same bytes counted in
// blocks of it. `p` was accepted by parse, which checked every region.
rav::given workload_of(const plan& p, const cell& c);

// One step of the sweep: a run of a cell, in repeat `repeat` from 1, or
// with --seconds before a cell's first run its warm-up (repeat 0).
struct visit {
  std::size_t cell = 0;
  int repeat = 0;
  bool operator==(const visit& o) const { return cell == o.cell && repeat == o.repeat; }
};

// The steps of `p` over `n` cells in the order they run. A plain sweep
// runs each count's repeats together, as it always has; a matrix runs its
// cells once a round, each round in the order round_order draws from the
// seed, so the state a cell leaves the device in favours no end of it.
std::vector<visit> schedule(const plan& p, std::size_t n);

// A cell but its copies in words: "70% reads, 100% random, 64 KiB".
std::string cell_words(const cell& c);

// The matrix's line under the title: its lists' lengths, cells and runs,
// the order's seed, and where `secs` is not below 0 the time it takes.
std::string matrix_line(const plan& p, std::size_t cells, double secs);

// Empty where the matrix's regions are whole blocks of every size, with
// --verify every size run is whole stamp sectors, and its runs may start;
// otherwise the one line that refuses it.
std::string refusal(const plan& p);

}  // namespace sweep
