// What the sweep asks of its host beyond what self.h tells (its name, its
// process, the wall clock): whether the user asked it to stop.
#pragma once

namespace plat {

// From here on Ctrl-C (and on POSIX a terminate or hang-up signal) only
// marks the process as stopped, so that it can clean up first.
void catch_stop();
bool stopped();
// Ends the process as the stop would have ended it.
[[noreturn]] void end_stopped();

}  // namespace plat
