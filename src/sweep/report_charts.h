// The charts of the report's page, drawn as inline SVG by the program
// itself, so that the page needs no gnuplot and fetches nothing.
#pragma once

#include <string>
#include <vector>

#include "sweep/charts.h"

namespace sweep {

struct page_chart {
  std::string title;  // as markup() made it
  std::string svg;    // an <svg> element, no script and no outside reference
};

// The charts of `d` in the order the gnuplot list draws them; none, with
// `why` the page's line, where they cannot be drawn here.
std::vector<page_chart> page_charts(const chart_data& d, std::string& why);

}  // namespace sweep
