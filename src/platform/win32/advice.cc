#include "platform/advice.h"

namespace plat {

// gnuplot comes for Windows from its own site; the sweep finds its
// gnuplot.exe on the PATH only.
std::string get_gnuplot() {
  return "for Windows from gnuplot's own site, http://www.gnuplot.info/, with its bin folder on the PATH";
}

}  // namespace plat
