// The CPU time the worker's own process has used, for its record.
#pragma once

#include <cstdint>

namespace plat {

// User and system CPU time in ns, all its threads, and the context
// switches it made waiting (voluntary) and was made to (involuntary);
// -1 for what the system does not tell (Windows counts no switches of a
// process).
struct cpu_use {
  std::int64_t user_ns = -1, sys_ns = -1;
  std::int64_t voluntary = -1, involuntary = -1;
};

// This process's so far; false where the system tells none of it.
bool own_cpu(cpu_use& out);

}  // namespace plat
