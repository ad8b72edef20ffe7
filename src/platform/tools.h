// What the sweep's charts and progress line ask of the system: a program
// found on the PATH, and whether standard error is a terminal.
#pragma once

#include <string>

namespace plat {

// The first `name` (".exe" added on Windows) in the folders of PATH that
// can be run; "" if there is none.
std::string on_path(const std::string& name);

// True if standard error is a terminal (on Windows, a console).
bool err_terminal();

}  // namespace plat
