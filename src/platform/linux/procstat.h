// What the guard, the start moment and the sweep's progress read of a Linux
// process in /proc: one line of /proc/PID/stat, "pid (comm) state ppid ...
// starttime ...", the program name in parentheses (it may hold blanks and
// parentheses itself, so it ends at the last ')'); the locks an open file
// holds, from /proc/PID/fdinfo/FD; and the requests it made, from
// /proc/PID/io.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

struct proc_stat {
  std::string comm;            // the program's file name, cut to 15 bytes
  std::uint64_t ppid = 0;         // field 4: the parent's process id
  std::uint64_t start_ticks = 0;  // field 22: clock ticks after boot
};

// False if `line` is not such a line.
bool parse_proc_stat(std::string_view line, proc_stat& out);

// Whether the text of /proc/PID/fdinfo/FD lists a POSIX (fcntl) or OFD
// lock the open file holds: a "lock:" line of that kind not marked "->",
// which is a lock waited for.
bool holds_record_lock(std::string_view fdinfo);

// The read and write system calls a process has made, syscr plus syscw of
// the text of /proc/PID/io; false if either is missing.
bool parse_proc_io(std::string_view text, std::uint64_t& ops);

// `ticks` of `hz` a second, in nanoseconds (rounded down), without the
// overflow of ticks x 10^9 after a long uptime.
std::int64_t ticks_ns(std::uint64_t ticks, std::uint64_t hz);

}  // namespace plat
