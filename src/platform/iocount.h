// The copies' own counts of their reads and writes, for the sweep's
// progress line: the children of the driver it runs, by the system's
// counters of each process.
#pragma once

#include <cstdint>
#include <vector>

namespace plat {

struct io_count {
  std::int64_t id = 0;     // the process
  std::uint64_t ops = 0;   // its read and write requests so far
};

// Each child of process `parent` (a process id, as run() gives it) with its
// count; false where the system does not tell, or there is none. It only
// asks: it opens none of them for more than a query.
bool children_io(std::int64_t parent, std::vector<io_count>& out);

}  // namespace plat
