// What the worker asks about its own process: its id, its parent, and a
// steady clock to wait on.
#pragma once

#include <cstdint>

namespace plat {

std::int64_t self_id();

// The id of the process that started this one. It changes when that
// process ends (the copy is handed to another parent).
std::int64_t parent_id();

// Nanoseconds of a steady clock; only differences mean anything.
std::int64_t now_ns();

// Sleeps until now_ns() has reached `ns`.
void sleep_until(std::int64_t ns);

// A file to remove if the copy is stopped (by a signal, or by its driver
// ending) while it is being made, such as a layout under a temporary
// name; nullptr for none. The path is copied into static storage that a
// signal handler can use; at most 4095 bytes.
void remove_on_stop(const char* path);

}  // namespace plat
