// How busy the machine's processors have been, for the sweep to set
// beside its copies' own CPU time: a run made slow by something else on
// the host shows for what it is.
#pragma once

#include <cstdint>

namespace plat {

// All the machine's processors' time since it started, in the system's
// own unit: busy (running anything, the system's own work too) and in
// all (busy, idle and waiting for I/O; a processor waiting for I/O is
// free to run something).
struct cpu_ticks {
  std::uint64_t busy = 0, all = 0;
};

// False where the system does not tell.
bool machine_cpu(cpu_ticks& out);

}  // namespace plat
