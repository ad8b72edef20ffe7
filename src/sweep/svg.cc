#include "sweep/svg.h"

namespace sweep {

// Drawn in the commits that follow; until then there is none to show.
std::vector<svg_chart> svg_charts(const chart_data&) { return {}; }

svg_chart svg_copies(const std::string& name, const std::string& title, const std::string&, copies_scale,
                     const std::vector<copies_line>&) {
  return {name, title, ""};
}

}  // namespace sweep
