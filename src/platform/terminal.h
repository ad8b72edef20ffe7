// Whether the sweep's progress line has a terminal to be drawn on, and how
// wide the terminals its lines go to are.
#pragma once

namespace plat {

// True if standard error is a terminal (on Windows, a console).
bool err_terminal();
// The columns of the terminal standard error is; 0 where not known.
int err_columns();
// The columns of the terminal standard output is; 0 where it is none (a
// file or a pipe, which take lines of any length).
int out_columns();

}  // namespace plat
