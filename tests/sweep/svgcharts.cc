// svgcharts FILE DIR: the SVG charts the sweep draws of its own of a
// sweep's file (read as `plot` reads it), each written as DIR/c-NAME.svg,
// as gnuplot's of `plot FILE --plot DIR/c` are named; their names on
// standard output, a line each. Status 1 where the file cannot be read.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "sweep/plot.h"
#include "sweep/svg.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: svgcharts FILE DIR\n");
    return 2;
  }
  std::ifstream in(argv[1], std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  sweep::chart_data d;
  std::string why;
  if (!sweep::read_charts(text, d, why)) {
    std::fprintf(stderr, "svgcharts: %s: %s\n", argv[1], why.c_str());
    return 1;
  }
  for (const sweep::svg_chart& c : sweep::svg_charts(d)) {
    std::ofstream(std::string(argv[2]) + "/c-" + c.name + ".svg", std::ios::binary) << c.svg;
    std::printf("%s\n", c.name.c_str());
  }
  return 0;
}
