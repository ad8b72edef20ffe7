// What the stand-in does that only some platforms have.
#pragma once

namespace standin {

// True if the copy began with no signal ignored and none blocked; always
// true where there are no signals.
bool signals_default();

// Stops the driver that started this copy for `ms` milliseconds, then lets
// it go on. Does nothing where a process cannot be stopped from outside.
void stall_driver(int ms);

}  // namespace standin
