// What the sweep tells its user to do that depends on the system.
#pragma once

#include <string>

namespace plat {

// Where to get gnuplot, for a --plot that finds none on the PATH: the
// words that follow "install it".
std::string get_gnuplot();

}  // namespace plat
