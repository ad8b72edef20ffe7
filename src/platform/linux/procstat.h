// What the guard, the start moment and the sweep's progress read of a Linux
// process in /proc: one line of /proc/PID/stat, "pid (comm) state ppid ...
// starttime ...", the program name in parentheses (it may hold blanks and
// parentheses itself, so it ends at the last ')'); the locks an open file
// holds, from /proc/PID/fdinfo/FD, and every file's, from /proc/locks; and
// the requests it made, from /proc/PID/io.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/load.h"

namespace plat {

struct proc_stat {
  std::string comm;            // the program's file name, cut to 15 bytes
  std::uint64_t ppid = 0;         // field 4: the parent's process id
  std::uint64_t start_ticks = 0;  // field 22: clock ticks after boot
};

// False if `line` is not such a line.
bool parse_proc_stat(std::string_view line, proc_stat& out);

// One lock of /proc/locks, "1: FLOCK  ADVISORY  READ 4711 08:01:1234 0 EOF",
// or of a "lock:" line of /proc/PID/fdinfo/FD, which is the same after
// its "lock:\t".
struct lock_line {
  std::string kind;     // "POSIX", "OFDLCK", "FLOCK", "LEASE", "DELEG"
  bool write = false;   // WRITE; else READ (UNLCK: a lease being given up)
  bool waiting = false;  // "->": a request waiting for the lock before it
  std::int64_t pid = 0;  // its process here; -1 (OFD) or 0 where none is told
  std::uint32_t major = 0, minor = 0;  // the file's device, as the kernel counts it
  std::uint64_t ino = 0;
};

// The locks of a text of such lines; lines of another shape are left out.
std::vector<lock_line> parse_locks(std::string_view text);

// How many PID namespaces lie from the one of the /proc the text of
// /proc/PID/status was read from to the process's own, counting both: the
// fields of its "NSpid:" line (1: that /proc is of its own namespace); 0
// without one.
std::size_t pid_levels(std::string_view status);

// The read and write system calls a process has made, syscr plus syscw of
// the text of /proc/PID/io; false if either is missing.
bool parse_proc_io(std::string_view text, std::uint64_t& ops);

// `ticks` of `hz` a second, in nanoseconds (rounded down), without the
// overflow of ticks x 10^9 after a long uptime.
std::int64_t ticks_ns(std::uint64_t ticks, std::uint64_t hz);

// The machine's processors together, of the text of /proc/stat: its first
// line, "cpu  user nice system idle iowait irq softirq steal guest
// guest_nice" in clock ticks (an older kernel stops after idle). Busy is
// all but idle and iowait; guest time is in user already. False if the
// text does not begin with such a line.
bool parse_cpu_line(std::string_view text, cpu_ticks& out);

}  // namespace plat
