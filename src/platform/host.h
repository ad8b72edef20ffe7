// What every program may ask of its host: its name, this process's id and
// the wall clock.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

// The name of this host, "" if it cannot be told.
std::string host_name();

std::int64_t self_id();

// Nanoseconds since 1970-01-01 00:00 UTC by the system's wall clock, as
// finely as the system tells it: to line up records of several hosts.
std::int64_t wall_ns();

}  // namespace plat
