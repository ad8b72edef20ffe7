// The cells a plan runs and each one's workload: a plain sweep's cells
// are its copy counts; a matrix's every combination of its lists.
#pragma once

#include <string>
#include <vector>

#include "common/workload.h"
#include "sweep/matrix.h"
#include "sweep/opts.h"

namespace sweep {

// Every cell of `p`, read percentage outermost and copies innermost; a
// field without a list keeps the workload's value.
std::vector<cell> cells_of(const plan& p);

// The workload of cell `c`: its read and random shares and block size, and
// where the size differs from the workload's, the same bytes counted in
// blocks of it. `p` was accepted by parse, which checked every region.
rav::given workload_of(const plan& p, const cell& c);

// Empty where the matrix's regions are whole blocks of every size and its
// runs may start; otherwise the one line that refuses it.
std::string refusal(const plan& p);

}  // namespace sweep
