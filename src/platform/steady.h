// The steady clock the copies stamp their records by, which the sweep
// reads too where it times something against them (the devices' counters
// through a run).
#pragma once

#include <cstdint>

namespace plat {

// Nanoseconds of a steady clock; only differences mean anything.
std::int64_t now_ns();

}  // namespace plat
