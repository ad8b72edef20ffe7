#include "platform/advice.h"

namespace plat {

// The package that draws PNG and SVG without a display.
std::string get_gnuplot() { return "on Debian and Ubuntu the package gnuplot-nox"; }

}  // namespace plat
