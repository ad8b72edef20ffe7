// The heat maps of a matrix: for one read mix and random share, the copy
// counts by the block sizes, each cell coloured by its ops/s, its MiB/s or
// its p99 latency.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sweep {

// What one cell of the grid measured; a measure is missing where no good
// run gave it.
struct heat_cell {
  std::optional<double> ops, mibs, p99_ms;
};

// A read mix × random share's grid: rows by copies, columns by block size,
// `cells` row after row (copies.size() × sizes.size()).
struct heatmap {
  int family = 0;  // its family's number where a sweep's files hold several, from 1; 0 otherwise
  int read_pct = 0, rand_pct = 0;
  std::vector<std::string> fields;  // the matrix's seven, with this map's read and random share
  std::string devices;
  std::vector<int> copies;
  std::vector<std::uint64_t> sizes;  // bytes
  std::vector<heat_cell> cells;
  const heat_cell& at(std::size_t row, std::size_t col) const { return cells[row * sizes.size() + col]; }
};

// A colour as gnuplot takes it: 0xRRGGBB.
using rgb = std::uint32_t;

// Where `v` falls on a log scale from `lo` to `hi`: 0 at `lo`, 1 at `hi`,
// kept within them (a value at or below zero at 0); 0.5 where the scale
// is one value.
double heat_level(double v, double lo, double hi);

// The fill at a level of the scale, dark at 0 to light at 1, as the
// script's palette has it.
rgb heat_fill(double level);

// The script's palette of those fills, from 0 to 1: gnuplot's command.
std::string heat_palette();

// The text that reads on `fill`: black on a light fill, white on a dark.
rgb heat_text(rgb fill);

// "#rrggbb".
std::string rgb_text(rgb c);

// A measure of the cells: how its chart is named and titled and its
// values written.
struct heat_measure {
  const char* file;  // "ops", "mibs", "p99"
  const char* what;  // "ops/s", "MiB/s", "p99 latency"
  std::optional<double> heat_cell::*v;
  std::string (*text)(double);  // a cell's value as it has room for
};
// The three, in the order their maps are drawn.
const std::vector<heat_measure>& heat_measures();

// The ends of a map's colour scale of `m`: its cells' least and largest
// value above 0; 1 and 1 where there is none.
std::pair<double, double> heat_range(const heatmap& h, const heat_measure& m);

// The colour scale's ticks, each at its level (0 to 1) with its text: its
// ends and each power of ten between them not crowded against an end.
struct heat_tick {
  double at;
  std::string text;
};
std::vector<heat_tick> heat_ticks(double lo, double hi, const heat_measure& m);

// A map's charts' name without their measure, after the prefix:
// "heatmap-70read-100rand-" (of family F where there are several,
// "heatmap-F-70read-...").
std::string heat_name(const heatmap& h);
// The title of a map's chart of `m`.
std::string heat_title(const heatmap& h, const heat_measure& m);

// The gnuplot script that draws, for each map, PREFIX-heatmap-Rread-Drand-
// ops, -mibs and -p99 (PREFIX-heatmap-F-Rread-... of family F where there
// are several), .png and .svg: the value written in each cell,
// a missing cell (no good run gave the measure) hatched grey and written "missing".
std::string heatmap_script(const std::vector<heatmap>& maps, const std::string& prefix);

}  // namespace sweep
