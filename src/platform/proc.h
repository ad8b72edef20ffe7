// Starting and waiting for worker processes.
#pragma once

#include <cstdint>

namespace plat {

// A started process: a pid on POSIX, a process HANDLE on Windows.
using proc = std::intptr_t;

// How a waited-for process ended.
enum class ended {
  ok,      // exit status 0
  failed,  // non-zero status, a signal or an exception
  lost,    // the wait itself failed; nothing is known
};

// Makes the copies about to be started waitable: an inherited ignored
// SIGCHLD would have the kernel reap them before any wait could see how they
// ended. Nothing to do where there are no signals.
void prepare_starts();

// Starts `file` (a bare name, taken from the current directory; no search
// path) with the null-terminated argument list `argv`, inheriting the
// environment, the working directory and the standard handles, with every
// signal at its default and none blocked, whatever the caller's. Returns as
// soon as the process exists. On failure returns false with errno set; a
// missing file gives ENOENT.
bool start(const char* file, const char* const* argv, proc& out);

// Blocks until `p` has ended and releases it.
ended wait(proc p);

// Writes "<prefix>: <text for errno>\n" to standard error.
void report(const char* prefix);

}  // namespace plat
