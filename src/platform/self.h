// What the worker asks about its own process: its parent, a steady clock
// to wait on, and how it ends with its parent. Its id and host are host.h.
#pragma once

#include <cstdint>
#include <string>

#include "platform/steady.h"

namespace plat {

// Makes sure the standard input, output and error are open (on the null
// device where they were not), so that nothing the copy opens later takes
// their place and gets its messages. First thing in main.
void keep_std_open();

// The id of the process that started this one. It changes when that
// process ends (the copy is handed to another parent).
std::int64_t parent_id();

// What the platform tells of the process that started this one: its
// program's name, and when it began starting its children: the creation of
// the first of them still there (this copy among them), which comes after
// a driver has read its clock to time them, where the parent's own start
// comes before, by a few ms natively and tens under Wine.
struct parent_info {
  bool known = false;     // false: nothing could be asked of it
  std::string name;       // its program's file name, such as "ravelor.exe"
  std::int64_t start_ns = 0;  // on the now_ns() clock, rounded down...
  std::int64_t res_ns = 0;    // ...to a multiple of this: it was before start_ns + res_ns
  // What names this parent among every process the system has run (its id
  // and its own start), for what its copies share; "" where they share
  // nothing (see board.h).
  std::string run;
};
parent_info parent_start();

// From here on the copy ends, at once and with nothing more done, when
// its parent (`parent`, from parent_id()) ends, however it ends; and also
// when it is asked to stop (Ctrl-C, a terminate or hang-up signal). Either
// way the file given to remove_on_stop is removed first. If the parent has
// already gone, the copy ends here.
void end_with_parent(std::int64_t parent);

// Ends the process with `status` once the C runtime's streams are
// flushed, at once, without the rest of the runtime's teardown: the kernel
// frees what it would, and a copy's last stretch is in the driver's figure
// (under Wine, with the parent's watch running, ms of it). What the copy
// still names on the start board goes first. Sanitized builds end through
// the runtime's exit, whose checks run in it.
[[noreturn]] void end_now(int status);

// Sleeps until now_ns() has reached `ns`.
void sleep_until(std::int64_t ns);

// A file to remove if the copy is stopped (by a signal, or by its driver
// ending) while it is being made, such as a layout under a temporary
// name; nullptr for none. The path is copied into static storage that a
// signal handler can use; at most 4095 bytes.
void remove_on_stop(const char* path);

}  // namespace plat
