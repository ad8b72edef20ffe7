// Starting and waiting for worker processes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/error.h"

namespace plat {

// A started process: a pid on POSIX, a process HANDLE on Windows.
using proc = std::intptr_t;

// How a waited-for process ended.
enum class ended {
  ok,      // exit status 0
  failed,  // non-zero status, a signal or an exception
  lost,    // the wait itself failed; nothing is known
};

// Why an argument list would not reach a program started with it as it is.
// Windows gives a program one command line, the arguments joined by single
// blanks with no quoting, which the program's C runtime splits again.
struct passage {
  enum class fault {
    none,
    empty,     // it would vanish
    blank,     // it would be split
    tab,
    quote,     // it would change how the line is split
    too_long,  // the line is longer than the system takes
  };
  fault f = fault::none;
  int at = 0;           // the argument at fault; too_long: none
  std::size_t len = 0;  // too_long: the line's length, its null not counted,
  std::size_t max = 0;  // and the most the system takes
};

// Whether every argument of the null-terminated list `argv` (argv[0] the
// program's name) reaches a program that start() is given it with as it
// is, and if not the first that would not. Always so on POSIX, where the
// list is passed as it is.
passage check_passage(const char* const* argv);

// Makes the copies about to be started waitable: an inherited ignored
// SIGCHLD would have the kernel reap them before any wait could see how they
// ended. Once, before the first start, so that what is the same for every
// start is made then. Nothing to do where there are no signals.
void prepare_starts();

// Starts `file` (a bare name, taken from the current directory; no search
// path) with the null-terminated argument list `argv`, inheriting the
// environment, the working directory and the standard handles, with every
// signal at its default and none blocked, whatever the caller's. Returns as
// soon as the process exists. On failure returns false with `why` set; a
// missing file gives the error whose text is "No such file or directory".
bool start(const char* file, const char* const* argv, proc& out, err& why);

// Blocks until `p` has ended and releases it.
ended wait(proc p);

// Writes "<prefix>: <text for why>\n" to standard error.
void report(const char* prefix, err why);

}  // namespace plat
