/*
 * Draws nothing whatever the data: the list comes back empty and `why` set.
 */
#include "sweep/report_charts.h"

namespace sweep {

std::vector<page_chart> page_charts(const chart_data&, std::string& why) {
  why = "this version draws no charts into the page: ravelor-sweep plot FILE --plot PREFIX draws them with gnuplot";
  return {};
}

}  // namespace sweep
