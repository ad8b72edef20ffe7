// What the sweep asks of its host: its name, its process, the wall clock,
// and whether the user asked it to stop.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

std::string host_name();
std::int64_t process_id();

// Nanoseconds since 1970-01-01 00:00 UTC.
std::int64_t wall_ns();

// From here on Ctrl-C (and on POSIX a terminate or hang-up signal) only
// marks the process as stopped, so that it can clean up first.
void catch_stop();
bool stopped();
// Ends the process as the stop would have ended it.
[[noreturn]] void end_stopped();

}  // namespace plat
