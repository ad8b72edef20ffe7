// Whether the user asked the sweep to stop (Ctrl-C), so that it cleans up
// before it ends.
#pragma once

namespace plat {

// From here on Ctrl-C (and on POSIX a terminate or hang-up signal) only
// marks the process as stopped, so that it can clean up first.
void catch_stop();
bool stopped();
// First thing on a thread the process starts for itself: the stop goes to
// the others, whose waits it cuts short, as it would without this thread.
void leave_stop_to_others();
// Ends the process as the stop would have ended it.
[[noreturn]] void end_stopped();

}  // namespace plat
