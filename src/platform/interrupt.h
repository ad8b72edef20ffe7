// Whether the user asked the sweep to stop (Ctrl-C), so that it cleans up
// before it ends.
#pragma once

namespace plat {

// From here on Ctrl-C (and on POSIX a terminate or hang-up signal) only
// marks the process as stopped, so that it can clean up first.
void catch_stop();
bool stopped();
// Ends the process as the stop would have ended it.
[[noreturn]] void end_stopped();

}  // namespace plat
