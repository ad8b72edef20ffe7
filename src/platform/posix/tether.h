// A child that the kernel ends when the process that started it ends,
// however that ends (even by SIGKILL), so that the programs the sweep runs
// are never left running without it. Internal to the platform layer.
#pragma once

#include <sys/types.h>

namespace plat {

// Called in the child between fork and exec, so only async-signal-safe
// calls: asks for SIGKILL when `parent` (its pid before the fork) ends.
// Linux sends it when the thread that forked ends: the sweep forks from
// its main thread, which lives as long as its process.
// 0 when done, else an errno value; ESRCH when `parent` has already gone.
int tether(pid_t parent);

}  // namespace plat
