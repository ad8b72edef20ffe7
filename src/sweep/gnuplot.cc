/*
 * Looks for gnuplot on the PATH and runs a chart script with it, handing the text over in a
 * temporary file and putting a failure's reason into words.
 */
#include "sweep/gnuplot.h"

#include "platform/advice.h"
#include "platform/command.h"
#include "platform/files.h"

namespace sweep {

std::string no_gnuplot() {
  return "--plot draws with gnuplot, and there is none on the PATH: install it (" + plat::get_gnuplot() + ")";
}

std::string find_gnuplot() { return plat::on_path("gnuplot"); }

bool run_script(const std::string& gnuplot, const std::string& script_text, std::string& why) {
  // The script goes into a file of its own, which any gnuplot reads.
  std::string file;
  if (!plat::write_temp(plat::temp_dir(), "ravelor-sweep-plot", script_text, file, why)) return false;
  const plat::outcome o = plat::run(gnuplot, {file}, plat::temp_dir(), {{"GNUTERM", "svg"}});
  // Removed before the outcome is judged, so that a failed run leaves no script behind either.
  plat::remove_file(file);
  if (!o.started) {
    why = "cannot run " + gnuplot + ": " + o.why;
  } else if (!o.ended.empty()) {
    why = gnuplot + " " + o.ended;
  } else if (o.status != 0) {
    why = gnuplot + " ended with status " + std::to_string(o.status);
  } else {
    return true;
  }
  return false;
}

}  // namespace sweep
