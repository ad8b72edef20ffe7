// Whether the sweep's progress line has a terminal to be drawn on.
#pragma once

namespace plat {

// True if standard error is a terminal (on Windows, a console).
bool err_terminal();

}  // namespace plat
