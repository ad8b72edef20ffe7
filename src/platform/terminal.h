// Whether the sweep's progress line has a terminal to be drawn on.
#pragma once

namespace plat {

// True if standard error is a terminal (on Windows, a console).
bool err_terminal();
// The columns of the terminal standard error is; 0 where not known.
int err_columns();

}  // namespace plat
