// The CPU time the worker's own process has used, for its record.
#pragma once

#include <cstdint>

namespace plat {

// User and system CPU time of this process so far, all its threads, in ns;
// false where the system does not tell.
bool cpu_ns(std::int64_t& user, std::int64_t& sys);

}  // namespace plat
