// The charts drawn as SVG against time and percentiles: the throughput over
// time, the latency distribution, and a run's latency over time.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sweep/axes.h"
#include "sweep/distribution.h"
#include "sweep/lat_chart.h"
#include "sweep/spell.h"
#include "sweep/svg_parts.h"
#include "sweep/time_chart.h"

namespace sweep {

namespace {

// The points of a line at most, about two to a pixel of the plot: an
// hour's run of 100 ms slots draws as quickly as a minute's and keeps the
// page small.
constexpr std::size_t most_points = 1000;

// Points drawn as dots too where a line has no more than this.
constexpr std::size_t dotted = 200;

}  // namespace

svg_chart svg_time(const std::vector<time_series>& lines) {
  const bool many = several(lines), iters = of_iters(lines);
  double right = 0, top = 0;
  std::vector<key_entry> key;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const time_series& t = lines[i];
    if (!drawn(t)) continue;
    right = std::max(right, static_cast<double>(t.ops.size()) * t.slot_s);
    for (const double v : t.ops)
      if (std::isfinite(v)) top = std::max(top, v);
    key.push_back({time_key(t, many, iters), line_colour(i), key_entry::line, ""});
  }
  const std::string title = time_title(lines);
  svg_canvas c(svg_width, svg_plot_h, title, key);
  // The axes from the data, never of zero width: one slot at least.
  const axis x = linear_axis(right > 0 ? right : lines.empty() ? 1 : lines[0].slot_s);
  const axis y = linear_axis(top);
  const svg_scale xs{x.lo, x.hi, c.left(), c.right()}, ys{y.lo, y.hi, c.bottom(), c.top()};
  c.x_axis(xs, x.ticks, "seconds from the first begin");
  c.y_axis(ys, y.ticks, "ops/s");
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const time_series& t = lines[i];
    if (!drawn(t)) continue;
    // A long run's bins a point of several, their mean rate (the bins are
    // of one width) at their middle.
    const std::size_t per = std::max<std::size_t>(1, (t.ops.size() + most_points - 1) / most_points);
    svg_path p;
    std::vector<std::pair<double, double>> dots;
    for (std::size_t g = 0; g < t.ops.size(); g += per) {
      const std::size_t end = std::min(t.ops.size(), g + per);
      double sum = 0;
      std::size_t n = 0;
      for (std::size_t k = g; k < end; ++k)
        if (std::isfinite(t.ops[k])) {
          sum += t.ops[k];
          ++n;
        }
      if (n == 0) {
        p.gap();
        continue;
      }
      const double at = (static_cast<double>(g + end) / 2) * t.slot_s;
      p.to(xs.at(at), ys.at(sum / static_cast<double>(n)));
      dots.emplace_back(xs.at(at), ys.at(sum / static_cast<double>(n)));
    }
    c.path(p.d(), line_colour(i), 1.5);
    if (dots.size() <= dotted)
      for (const auto& [dx, dy] : dots) c.circle(dx, dy, 2.5, line_colour(i));
  }
  c.frame();
  return {"time", title, c.done()};
}

svg_chart svg_distribution(const std::vector<distribution>& all) {
  const bool many = several(all), rw = apart(all);
  const std::vector<dist_panel> panels = dist_panels(rw);
  const int width = rw ? 1500 : svg_width;
  double nines = 2, lo = HUGE_VAL, hi = 0;
  std::vector<key_entry> key;
  for (std::size_t i = 0; i < all.size(); ++i) {
    for (const dist_panel& p : panels) {
      const rec::hist& h = all[i].*p.h;
      if (h.n == 0) continue;
      nines = std::max(nines, std::log10(static_cast<double>(h.n)));
      lo = std::min(lo, static_cast<double>(h.min) / 1e6);
      hi = std::max(hi, static_cast<double>(h.max) / 1e6);
    }
    if (all[i].all.n > 0 || all[i].read.n > 0 || all[i].write.n > 0)
      key.push_back({distribution_key(all[i], many), line_colour(i), key_entry::line, ""});
  }
  const std::string title = distribution_title(all);
  // Room over the plots for each panel's name.
  svg_canvas c(width, svg_plot_h, title, key);
  const axis x = nines_axis(nines);
  const axis y = latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1);
  const double left = c.left(), gap = 90, each = (c.right() - c.left() - gap * static_cast<double>(panels.size() - 1)) /
                                static_cast<double>(panels.size());
  for (std::size_t k = 0; k < panels.size(); ++k) {
    const double l = left + static_cast<double>(k) * (each + gap);
    c.panel(l, l + each);
    const svg_scale xs{x.lo, x.hi, l, l + each}, ys{y.lo, y.hi, c.bottom(), c.top(), true};
    c.x_axis(xs, x.ticks, "percentile");
    c.y_axis(ys, y.ticks, "latency, log scale");
    if (panels.size() > 1) c.text((l + l + each) / 2, c.top() + 16, panels[k].name);
    for (std::size_t i = 0; i < all.size(); ++i) {
      svg_path p;
      for (const nines_point& q : nines_line(all[i].*panels[k].h))
        if (ys.holds(q.ms)) p.step(xs.at(q.x), ys.at(q.ms));
      c.path(p.d(), line_colour(i), 1.5);
    }
    c.frame();
  }
  return {"distribution", title, c.done()};
}

svg_chart svg_lat_time(const lat_run& r) {
  std::size_t per = 1;
  const std::vector<lat_column> cols = lat_columns(r, most_points, per);
  // Of a run that did both, each direction's lines apart: the reads in
  // blues, the writes in reds, the darker the higher the figure.
  struct line {
    const char* name;
    const char* colour;
    lat_side lat_column::*side;
    double q;  // the quantile; 1 the largest
  };
  const std::vector<line> lines =
      sides_apart(r) ? std::vector<line>{{"reads' p50", "#6baed6", &lat_column::read, 0.5},
                                         {"reads' p99", "#2171b5", &lat_column::read, 0.99},
                                         {"reads' max", "#08306b", &lat_column::read, 1},
                                         {"writes' p50", "#fd8d3c", &lat_column::write, 0.5},
                                         {"writes' p99", "#d94801", &lat_column::write, 0.99},
                                         {"writes' max", "#7f2704", &lat_column::write, 1}}
                     : std::vector<line>{{"p50", "#7b2cbf", &lat_column::all, 0.5},
                                         {"p99", "#00805c", &lat_column::all, 0.99},
                                         {"max", "#c0143c", &lat_column::all, 1}};
  // Each line's figure of each column (ms), NaN where the column holds no
  // operation of it.
  std::vector<std::vector<double>> f(lines.size());
  double lo = HUGE_VAL, hi = 0;
  for (std::size_t k = 0; k < lines.size(); ++k)
    for (const lat_column& col : cols) {
      const lat_side& d = col.*lines[k].side;
      const std::uint64_t v = lines[k].q >= 1 ? d.max_ns : rec::quantile(d.buckets, lines[k].q, d.max_ns);
      f[k].push_back(d.ops > 0 ? static_cast<double>(v) / 1e6 : NAN);
      if (d.ops == 0) continue;
      lo = std::min(lo, std::max(f[k].back(), 1e-6));
      hi = std::max(hi, f[k].back());
    }
  const double w = static_cast<double>(r.width_ns) / 1e9;
  const std::string title = lat_title(r, "latency over time") +
                            (per > 1 ? ", a point each " + std::to_string(per) + " time slots (" +
                                           trimmed(w * 1000 * static_cast<double>(per), 3) + " ms), their histograms added"
                                     : "");
  const axis x = seconds_axis(r);
  const double ramp = std::min(r.ramp_s, x.hi);
  std::vector<key_entry> key;
  if (hi > 0)
    for (const line& l : lines) key.push_back({l.name, l.colour, key_entry::line, ""});
  // The ramp, which the run's figures leave out, shaded and named in the
  // key.
  if (ramp > 0) key.push_back({"ramp", "#e4e4e4", key_entry::box, ""});
  svg_canvas c(svg_width, svg_plot_h, title, key);
  const axis y = latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1);
  const svg_scale xs{x.lo, x.hi, c.left(), c.right()}, ys{y.lo, y.hi, c.bottom(), c.top(), true};
  if (ramp > 0) c.rect(c.left(), c.top(), xs.at(ramp) - c.left(), c.bottom() - c.top(), "#e4e4e4");
  c.x_axis(xs, x.ticks, "seconds from the first begin");
  c.y_axis(ys, y.ticks, "latency, log scale");
  // Each column's figures at its middle; a column in which no operation
  // completed has none, and breaks the lines.
  for (std::size_t k = 0; k < lines.size(); ++k) {
    svg_path p;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      if (!ys.holds(f[k][i])) {
        p.gap();
        continue;
      }
      const double at = (cols[i].from + cols[i].to) / 2;
      p.to(xs.at(at), ys.at(f[k][i]));
      if (cols.size() <= dotted) c.circle(xs.at(at), ys.at(f[k][i]), 2, lines[k].colour);
    }
    c.path(p.d(), lines[k].colour, 1.5);
  }
  c.frame();
  return {lat_name(r, "lattime"), title, c.done()};
}

}  // namespace sweep
