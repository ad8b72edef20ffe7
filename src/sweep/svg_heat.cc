// The heat maps drawn as SVG: a matrix's copies by block size, and a run's
// latencies by time, each on a log colour scale beside it.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

#include "sweep/axes.h"
#include "sweep/heatmap.h"
#include "sweep/lat_chart.h"
#include "sweep/svg_parts.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// A heat map's columns at most in an SVG: each a box per band, which a
// page pays for in bytes; about one to every three pixels of the plot.
constexpr std::size_t most_columns = 300;
// The fills a heat map over time is drawn in: a band's level on the scale
// to the nearest of these, the boxes of each fill one path, a column's
// bands next to each other of one fill one box. An hour's run's map of
// 100 ms slots is some 200 kB so, not 1.5 MB of a rectangle each.
constexpr int fills = 32;

// The colour scale beside the plot, dark at its foot to light at its head,
// its ticks at their levels.
void colour_bar(svg_canvas& c, const std::vector<heat_tick>& ticks, const std::string& label) {
  const double x = c.right() + 16, w = 18, h = c.bottom() - c.top();
  constexpr int steps = 64;
  for (int k = 0; k < steps; ++k)
    c.rect(x, c.bottom() - h * (k + 1) / steps, w, h / steps + 0.5, rgb_text(heat_fill((k + 0.5) / steps)));
  const svg_scale s{0, 1, c.bottom(), c.top()};
  for (const heat_tick& t : ticks) {
    c.line(x + w, s.at(t.at), x + w + 4, s.at(t.at), "#000000");
    c.text(x + w + 7, s.at(t.at) + 4, t.text, "start");
  }
  c.text(x + w + 82, (c.top() + c.bottom()) / 2, label, "middle", 12, "#000000", true);
}

// A missing cell: hatched grey, its diagonals kept within it.
void hatched(svg_canvas& c, double x, double y, double w, double h) {
  c.rect(x, y, w, h, "#d9d9d9", "#ffffff");
  for (double d = 10; d < w + h; d += 10) {
    // The line x' - x + (y + h - y') = d, from the cell's foot or left side
    // to its head or right side.
    const double x1 = x + std::max(0.0, d - h), y1 = y + h - std::min(d, h);
    const double x2 = x + std::min(d, w), y2 = y + h - std::max(0.0, d - w);
    c.line(x1, y1, x2, y2, "#909090");
  }
}

}  // namespace

svg_chart svg_heatmap(const heatmap& h, const heat_measure& m) {
  const std::string title = heat_title(h, m);
  svg_canvas c(svg_width, svg_plot_h, title, {}, 80, 140);
  const double cols = static_cast<double>(h.sizes.size()), rows = static_cast<double>(h.copies.size());
  const svg_scale xs{-0.5, cols - 0.5, c.left(), c.right()}, ys{-0.5, rows - 0.5, c.bottom(), c.top()};
  std::vector<tick> xt, yt;
  for (std::size_t k = 0; k < h.sizes.size(); ++k) xt.push_back({static_cast<double>(k), size_text(h.sizes[k])});
  for (std::size_t k = 0; k < h.copies.size(); ++k) yt.push_back({static_cast<double>(k), std::to_string(h.copies[k])});
  c.x_axis(xs, xt, "block size", false);
  c.y_axis(ys, yt, "copies", false, false);
  const auto [lo, hi] = heat_range(h, m);
  bool any = false;
  const double cw = (c.right() - c.left()) / cols, ch = (c.bottom() - c.top()) / rows;
  for (std::size_t r = 0; r < h.copies.size(); ++r)
    for (std::size_t k = 0; k < h.sizes.size(); ++k) {
      const std::optional<double>& v = h.at(r, k).*m.v;
      const double x = xs.at(static_cast<double>(k) - 0.5), y = ys.at(static_cast<double>(r) + 0.5);
      // A figure that is none is missing too.
      if (!v || !std::isfinite(*v)) {
        hatched(c, x, y, cw, ch);
        c.text(x + cw / 2, y + ch / 2 + 5, "missing", "middle", 14, "#303030");
        continue;
      }
      any = true;
      const rgb fill = heat_fill(heat_level(*v, lo, hi));
      c.rect(x, y, cw, ch, rgb_text(fill), "#ffffff");
      c.text(x + cw / 2, y + ch / 2 + 5, m.text(*v), "middle", 14, rgb_text(heat_text(fill)));
    }
  // No cell of the measure, no scale to show.
  if (any) colour_bar(c, heat_ticks(lo, hi, m), std::string(m.what) + ", log scale");
  c.frame();
  return {heat_name(h) + m.file, title, c.done()};
}

svg_chart svg_lat_heat(const lat_run& r) {
  std::size_t per = 1;
  const std::vector<lat_column> cols = lat_columns(r, most_columns, per);
  // Of a run that did both, the reads' panel over the writes', each of the
  // direction's own operations; one latency axis and colour scale for both.
  struct panel {
    const char* name;
    lat_side lat_column::*side;
  };
  const std::vector<panel> panels = sides_apart(r)
                                        ? std::vector<panel>{{"reads", &lat_column::read}, {"writes", &lat_column::write}}
                                        : std::vector<panel>{{"", &lat_column::all}};
  double lo = HUGE_VAL, hi = 0, least = 1;
  std::vector<std::vector<std::vector<band_share>>> bands(panels.size());
  for (std::size_t k = 0; k < panels.size(); ++k)
    for (const lat_column& col : cols) {
      const rec::sparse& b = (col.*panels[k].side).buckets;
      bands[k].push_back(rec::total(b) > 0 ? band_shares(b) : std::vector<band_share>());
      for (const band_share& s : bands[k].back()) {
        lo = std::min(lo, s.lo_ms);
        hi = std::max(hi, s.hi_ms);
        least = std::min(least, s.share);
      }
    }
  const double floor = share_floor(least);
  const double w = static_cast<double>(r.width_ns) / 1e9;
  const std::string title = lat_title(r, "latency heat map over time") +
                            (per > 1 ? ", a column each " + std::to_string(per) + " time slots (" +
                                           trimmed(w * 1000 * static_cast<double>(per), 3) + " ms)"
                                     : "");
  constexpr double panel_h = 300, between = 64;
  const double n = static_cast<double>(panels.size());
  svg_canvas c(svg_width, n > 1 ? static_cast<int>(n * panel_h + (n - 1) * between) : svg_plot_h, title, {}, 80, 140);
  const axis x = seconds_axis(r);
  const axis y = latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1);
  const double top = c.top(), h = n > 1 ? panel_h : c.bottom() - c.top();
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const double t = top + static_cast<double>(k) * (panel_h + between);
    c.rows(t, t + h);
    const svg_scale xs{x.lo, x.hi, c.left(), c.right()}, ys{y.lo, y.hi, c.bottom(), c.top(), true};
    c.x_axis(xs, x.ticks, "seconds from the first begin", false);
    c.y_axis(ys, y.ticks, "latency, log scale", false, false);
    std::map<int, std::string> shapes;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      // Each column a little wider than its share, that no seam shows.
      const double x0 = xs.at(cols[i].from), wide = xs.at(cols[i].to) - x0 + 0.3;
      const std::vector<band_share>& bs = bands[k][i];
      for (std::size_t j = 0; j < bs.size();) {
        const int f = static_cast<int>(std::lround(heat_level(bs[j].share, floor, 1) * (fills - 1)));
        const double lo_ms = bs[j].lo_ms;
        double hi_ms = bs[j].hi_ms;
        for (++j; j < bs.size() && bs[j].lo_ms == hi_ms &&
                  std::lround(heat_level(bs[j].share, floor, 1) * (fills - 1)) == f;
             ++j)
          hi_ms = bs[j].hi_ms;
        const double head = ys.at(std::min(hi_ms, y.hi)), foot = ys.at(std::max(lo_ms, y.lo));
        shapes[f] += "M" + svg_num(x0) + " " + svg_num(head) + "h" + svg_num(wide) + "v" + svg_num(foot - head) + "h" +
                     svg_num(-wide) + "z";
      }
    }
    for (const auto& [f, d] : shapes) c.shape(d, rgb_text(heat_fill(static_cast<double>(f) / (fills - 1))));
    // The ramp's end, where the run's figures begin.
    if (const double ramp = std::min(r.ramp_s, x.hi); ramp > 0)
      c.line(xs.at(ramp), c.top(), xs.at(ramp), c.bottom(), "#808080", 1.5, "6 4");
    if (hi > 0) {
      std::vector<heat_tick> ticks;
      for (double p = 1; p >= floor * (1 - 1e-9); p /= 10)
        ticks.push_back({heat_level(p, floor, 1), trimmed(p * 100, 6) + "%"});
      colour_bar(c, ticks, std::string(n > 1 ? "share of the column's " : "share of the slot's operations") +
                               (n > 1 ? panels[k].name : "") + ", log scale");
    }
    if (n > 1) c.text(c.left() + 8, c.top() + 18, panels[k].name, "start", 14, "#000000");
    c.frame();
  }
  return {lat_name(r, "latheat"), title, c.done()};
}

}  // namespace sweep
