// What the sweep answers in place of a sweep: help, its version, the line
// that says what is wrong with its options, or why it cannot begin.
#pragma once

#include <string>

#include "sweep/hosts.h"
#include "sweep/opts.h"

namespace sweep {

// Help, the version or the line that says what is wrong with the options
// (on the lead host); the exit status.
int answer(const parsed& o, const hosts& h);

// The line of a failed prepare; status 2. With several hosts each says
// its own, naming itself: what it lacks may be its own host's.
int refuse(const std::string& why, const hosts& h);

}  // namespace sweep
