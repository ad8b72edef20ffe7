/*
 * Turns heat maps into one gnuplot script that draws each map once per measure, as PNG and as SVG.
 * heatmap_script takes the range of a measure's positive values, places each value on a log scale
 * from 0 to 1 and writes that level beside the cell. gnuplot colours the level by a palette made
 * of the same stops heat_fill blends, so heat_text picks black or white against the matching
 * colour. Data blocks and drawing code grow in separate strings, joined by script() at the end.
 */
#include "sweep/heatmap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <utility>

#include "sweep/axes.h"
#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/spell.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// The palette's stops, dark to light, that the script gives gnuplot and
// the cells' texts are chosen against: a ramp that stays readable in grey
// and to the colour-blind.
struct stop {
  double at;
  rgb c;
};
// Must rise strictly from 0 to 1: heat_fill divides by the distance between neighbours, and
// heat_palette takes the stop at 0 for the first.
constexpr stop stops[] = {{0, 0x440154}, {0.25, 0x3b528b}, {0.5, 0x21918c}, {0.75, 0x5ec962}, {1, 0xfde725}};

constexpr int width = 1000, height = 600;

// Three figures are what a cell has room for.
double three(double v) {
  // Printed and read back to round in decimal: 1234567 becomes "1.23e+06" and then 1230000.
  char b[32];
  std::snprintf(b, sizeof b, "%.3g", v);
  return std::strtod(b, nullptr);
}

// The colour box's ticks as gnuplot's command.
std::string cb_tics(double lo, double hi, const heat_measure& m) {
  std::string t = "set cbtics (";
  for (const heat_tick& k : heat_ticks(lo, hi, m))
    t += (t.back() == '(' ? "'" : ", '") + k.text + "' " + code_num(k.at);
  return t + ")\n";
}

}  // namespace

std::string rgb_text(rgb c) {
  char b[16];
  std::snprintf(b, sizeof b, "#%06x", static_cast<unsigned>(c));
  return b;
}

const std::vector<heat_measure>& heat_measures() {
  // Made on the first call and kept, so the reference stays good. The member pointer lets one
  // piece of code read whichever figure a measure names.
  static const std::vector<heat_measure> all = {
      {"ops", "ops/s", &heat_cell::ops, [](double v) { return si(three(v)); }},
      {"mibs", "MiB/s", &heat_cell::mibs, [](double v) { return si(three(v)); }},
      {"p99", "p99 latency", &heat_cell::p99_ms, [](double v) { return latency_text(three(v)); }},
  };
  return all;
}

std::pair<double, double> heat_range(const heatmap& h, const heat_measure& m) {
  double lo = HUGE_VAL, hi = 0;
  // Values of zero or less have no logarithm and stay out of the range, though heat_level still
  // gives them a level.
  for (const heat_cell& c : h.cells)
    if ((c.*m.v).has_value() && *(c.*m.v) > 0) {
      lo = std::min(lo, *(c.*m.v));
      hi = std::max(hi, *(c.*m.v));
    }
  // hi is still 0 only if no value counted; {1, 1} then keeps the infinite lo from reaching a
  // caller.
  return hi == 0 ? std::pair{1.0, 1.0} : std::pair{lo, hi};
}

std::vector<heat_tick> heat_ticks(double lo, double hi, const heat_measure& m) {
  std::vector<heat_tick> t = {{0, m.text(lo)}};
  if (hi > lo) {
    // Powers of ten strictly inside the range: 200 to 50000 gives 1000 at about 0.29 and 10000 at
    // about 0.71.
    for (double p = std::pow(10, std::ceil(std::log10(lo))); p < hi; p *= 10) {
      const double at = heat_level(p, lo, hi);
      // A power too near an end would print over that end's own label: from 900 to 50000, 1000
      // lies at 0.03 and is dropped.
      if (at > 0.08 && at < 0.92) t.push_back({at, m.text(p)});
    }
    t.push_back({1, m.text(hi)});
  }
  return t;
}

std::string heat_name(const heatmap& h) {
  // A family's number where there are several, that their names stay apart.
  return "heatmap-" + (h.family > 0 ? std::to_string(h.family) + "-" : "") + std::to_string(h.read_pct) + "read-" +
         std::to_string(h.rand_pct) + "rand-";
}

std::string heat_title(const heatmap& h, const heat_measure& m) {
  return "ravelor-sweep " + std::string(m.what) + " by copies and block size: " + matrix_words(h.fields, h.devices);
}

double heat_level(double v, double lo, double hi) {
  // With a single value there is no scale to divide by, so it takes the middle colour.
  if (!(hi > lo)) return 0.5;
  if (!(v > lo)) return 0;
  if (v >= hi) return 1;
  // Equal ratios are equal steps: 1000 between 100 and 10000 is at 0.5.
  return std::log(v / lo) / std::log(hi / lo);
}

rgb heat_fill(double level) {
  level = std::clamp(level, 0.0, 1.0);
  // k ends as the upper of two neighbouring stops and never passes the last. Level 0.6 gives k =
  // 3, between 0.5 and 0.75, so f is 0.4.
  std::size_t k = 1;
  while (k + 1 < std::size(stops) && stops[k].at < level) ++k;
  const stop& a = stops[k - 1];
  const stop& b = stops[k];
  const double f = (level - a.at) / (b.at - a.at);
  rgb c = 0;
  // Each channel is blended by itself; in that example red goes from 33 towards 94 and comes out
  // as 57.
  for (int shift : {16, 8, 0}) {
    const double x = static_cast<double>((a.c >> shift) & 0xff), y = static_cast<double>((b.c >> shift) & 0xff);
    c |= static_cast<rgb>(std::lround(x + (y - x) * f)) << shift;
  }
  return c;
}

std::string heat_palette() {
  std::string palette = "set palette defined (";
  for (const stop& s : stops) palette += (s.at > 0 ? ", " : "") + code_num(s.at) + " '" + rgb_text(s.c) + "'";
  return palette + ")\n";
}

rgb heat_text(rgb fill) {
  // The text of the two with the more contrast to the fill, by the fill's
  // relative luminance.
  double l = 0;
  for (const auto& [shift, w] : {std::pair{16, 0.2126}, std::pair{8, 0.7152}, std::pair{0, 0.0722}}) {
    const double s = static_cast<double>((fill >> shift) & 0xff) / 255;
    l += w * (s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4));
  }
  // The contrast with black against that with white. They meet at a luminance of about 0.18:
  // lighter fills get black text, darker ones white.
  return (l + 0.05) / 0.05 > 1.05 / (l + 0.05) ? 0x000000 : 0xffffff;
}

std::string heatmap_script(const std::vector<heatmap>& maps, const std::string& prefix) {
  texts tx;
  std::string data, code;
  const std::string palette = heat_palette();
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const heatmap& h = maps[i];
    std::string xtics = "set xtics (", ytics = "set ytics (";
    // Ticks sit at the index, not the size, so columns are equally wide whatever the steps between
    // sizes.
    for (std::size_t c = 0; c < h.sizes.size(); ++c)
      xtics += (c ? ", '" : "'") + size_text(h.sizes[c]) + "' " + std::to_string(c);
    for (std::size_t r = 0; r < h.copies.size(); ++r)
      ytics += (r ? ", '" : "'") + std::to_string(h.copies[r]) + "' " + std::to_string(r);
    const std::string name = prefix + "-" + heat_name(h);
    for (const heat_measure& m : heat_measures()) {
      // Taken for each map and measure, so the same colour can mean different values on two maps.
      const auto [lo, hi] = heat_range(h, m);
      // Each cell at its column and row, its level on the colour scale,
      // its text's colour and its value in words; the missing apart.
      const std::string d = "$m" + std::to_string(i + 1) + "_" + m.file;
      std::string cells, none;
      for (std::size_t r = 0; r < h.copies.size(); ++r)
        for (std::size_t c = 0; c < h.sizes.size(); ++c) {
          const std::optional<double>& v = h.at(r, c).*m.v;
          const std::string at = std::to_string(c) + " " + std::to_string(r);
          if (!v) {
            none += at + "\n";
            continue;
          }
          const double level = heat_level(*v, lo, hi);
          // The "#" gives way to "0x" because gnuplot's rgb variable reads a number from the
          // column; the quotes keep a text with a blank in one column.
          cells += at + " " + fixed(level, 6) + " 0x" + rgb_text(heat_text(heat_fill(level))).substr(1) + " \"" +
                   m.text(*v) + "\"\n";
        }
      std::vector<std::string> plots;
      // A block without rows is neither written nor plotted, so a map may have only values, only
      // missing cells, or both.
      if (!cells.empty()) {
        data += d + " << EOD\n" + cells + "EOD\n";
        // Half a unit each way from the centre makes neighbouring boxes touch. The labels come
        // second, to be drawn over the boxes.
        plots.push_back(d + " using 1:2:(0.5):(0.5):3 with boxxyerror fillcolor palette");
        plots.push_back(d + " using 1:2:5:4 with labels font ',12' textcolor rgb variable");
      }
      if (!none.empty()) {
        data += d + "_none << EOD\n" + none + "EOD\n";
        plots.push_back(d + "_none using 1:2:(0.5):(0.5) with boxxyerror fillstyle pattern 4 fillcolor rgb '#909090'");
        plots.push_back(d + "_none using 1:2:('missing') with labels font ',12' textcolor rgb '#303030'");
      }
      const std::string head = tx.title(heat_title(h, m), width);
      const std::string png = tx.ref(name + m.file + ".png", false);
      const std::string svg = tx.ref(name + m.file + ".svg", false);
      std::string plot;
      for (const std::string& p : plots) plot += (plot.empty() ? "plot " : ", \\\n     ") + p;
      for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
        code += terminal_code(term, std::to_string(width) + "," + std::to_string(height), out) + "set title " + head + " noenhanced\n"
                "set xlabel 'block size'\n"
                "set ylabel 'copies'\n"
                "set xrange [-0.5:" + code_num(static_cast<double>(h.sizes.size()) - 0.5) + "]\n"
                "set yrange [-0.5:" + code_num(static_cast<double>(h.copies.size()) - 0.5) + "]\n" +
                xtics + ")\n" + ytics + ")\n"
                "set tics scale 0\n"
                "unset key\n" + palette +
                // No cell of the measure, no scale to show.
                (cells.empty() ? std::string("unset colorbox\n")
                               : "set cbrange [0:1]\n" + cb_tics(lo, hi, m) + "set cblabel '" + m.what + ", log scale'\n") +
                "set style fill solid 1 border linecolor rgb '#ffffff'\n" +
                (plot.empty() ? "plot NaN notitle\n" : plot + "\n") + "unset output\n";
    }
  }
  // Called last, since each title and file name must be in tx by then.
  return script("heat maps", "the titles and files' names",
                {"a map's cells: column, row, level on the colour scale, text colour, value;",
                 "its missing cells: column, row."},
                tx, data, code);
}

}  // namespace sweep
