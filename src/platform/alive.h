// Whether a process still runs: for the sweep to tell the folder of a
// sweep that is gone from one of a sweep still running.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// A process, told apart from one that later gets its id.
struct proc_mark {
  std::string space;        // where its id counts: the system, on Linux its boot and pid namespace
  std::int64_t pid = 0;
  std::uint64_t start = 0;  // when it began, in the system's own units
};

// This process's mark; false if the system does not tell it.
bool self_mark(proc_mark& out);

enum class life {
  alive,    // the process runs, or the system keeps it
  gone,     // its id is free, or another process's
  unknown,  // the system does not tell
};

// Whether the process of `m`, a mark of this space, still runs.
life check(const proc_mark& m);

}  // namespace plat
