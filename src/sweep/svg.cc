/*
 * Composes whole charts from the sweep's series. Each chart is built in the same order: find the
 * range of the figures, choose axes, make the key, create the canvas, then draw axes, lines,
 * points, rings and frame. The canvas comes after the key because its height depends on it, and
 * the scales come after the canvas because they map onto its plot edges. Charts against copies
 * share copies_chart(); svg_latency() plots against ops/s and does its own drawing.
 */
#include "sweep/svg.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sweep/points.h"
#include "sweep/svg_parts.h"
#include "sweep/throughput.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// A line of a chart against copies as it is drawn.
struct drawn_line {
  std::string key;  // "" for none
  std::string colour, dash;
  std::vector<copies_point> pts;
};
// A saturation point's ring.
struct ring {
  int copies = 0;
  double v = 0;
  std::string colour, key;
};

// The chart of `lines` against copies; a right axis of MiB/s where
// `bytes` (an operation's) is above 0.
std::string copies_chart(const std::string& title, const std::string& what, copies_scale scale,
                         const std::vector<drawn_line>& lines, const std::vector<ring>& rings, double bytes) {
  std::vector<int> counts;
  double lo = HUGE_VAL, hi = 0;
  const bool log = scale != copies_scale::linear;
  for (const drawn_line& l : lines)
    for (const copies_point& p : l.pts) {
      counts.push_back(p.copies);
      for (const double v : {p.v, p.lo, p.hi})
        if (std::isfinite(v) && (v > 0 || (!log && v == 0))) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  if (counts.empty()) counts.push_back(1);  // no point: an axis still
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  // Without a positive figure lo is still HUGE_VAL, so the latency axis is given 1 to 1 instead.
  const axis y = scale == copies_scale::latency ? latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1)
                 : scale == copies_scale::ratio ? ratio_axis(lo, hi)
                                                : linear_axis(hi);
  std::vector<key_entry> key;
  for (const drawn_line& l : lines) {
    // A line with no finite figure gets no key entry, though its place in the list still uses up a
    // colour.
    const bool any = std::any_of(l.pts.begin(), l.pts.end(), [](const copies_point& p) { return std::isfinite(p.v); });
    if (any && !l.key.empty()) key.push_back({l.key, l.colour, key_entry::line, l.dash});
  }
  for (const ring& r : rings) key.push_back({r.key, r.colour, key_entry::ring, ""});
  // The wider right margin makes room for the second axis's figures and its turned label.
  svg_canvas c(svg_width, svg_plot_h, title, key, 80, bytes > 0 ? 96 : 40);
  // The factor 1.4 at either end keeps the outermost points and their whiskers off the frame:
  // counts 1 to 64 span about 0.71 to 89.6.
  svg_scale xs{counts.front() / 1.4, counts.back() * 1.4, c.left(), c.right(), true};
  svg_scale ys{y.lo, y.hi, c.bottom(), c.top(), log};
  std::vector<tick> xt;
  for (const int n : counts) xt.push_back({static_cast<double>(n), std::to_string(n)});
  c.x_axis(xs, xt, "copies");
  c.y_axis(ys, y.ticks, what);
  if (bytes > 0) {
    // The same range in MiB/s, with round ticks of its own.
    const double k = bytes / 1048576;
    std::vector<tick> mt;
    for (const tick& t : linear_axis(y.hi * k).ticks)
      if (t.at <= y.hi * k * (1 + 1e-9)) mt.push_back({t.at / k, t.text});
    c.y_axis(ys, mt, "MiB/s (" + size_text(static_cast<std::uint64_t>(bytes)) + " an operation)", true, false);
  }
  if (scale == copies_scale::ratio) c.line(c.left(), ys.at(1), c.right(), ys.at(1), "#000000", 1.5, "6 4");
  for (const drawn_line& l : lines) {
    svg_path p;
    for (const copies_point& q : l.pts) {
      // A count with no drawable figure breaks the line, so that its neighbours are not joined
      // across it as if it had been measured.
      if (!ys.holds(q.v)) {
        p.gap();
        continue;
      }
      p.to(xs.at(q.copies), ys.at(q.v));
    }
    c.path(p.d(), l.colour, 2, l.dash);
    for (const copies_point& q : l.pts) {
      const double x = xs.at(q.copies);
      // Both ends are needed: with one of them NaN there is no whisker, but the point below is
      // still drawn.
      if (ys.holds(q.lo) && ys.holds(q.hi)) {
        c.line(x, ys.at(q.lo), x, ys.at(q.hi), l.colour, 1.5);
        c.line(x - 5, ys.at(q.lo), x + 5, ys.at(q.lo), l.colour, 1.5);
        c.line(x - 5, ys.at(q.hi), x + 5, ys.at(q.hi), l.colour, 1.5);
      }
      if (ys.holds(q.v)) c.circle(x, ys.at(q.v), 3.5, l.colour);
    }
  }
  // Drawn after the lines, and unfilled, so that the point inside the ring stays visible.
  for (const ring& r : rings)
    if (ys.holds(r.v)) c.circle(xs.at(r.copies), ys.at(r.v), 10, "none", r.colour, 2);
  c.frame();
  return c.done();
}

}  // namespace

svg_chart svg_throughput(const std::vector<series>& all) {
  const bool several = all.size() > 1;
  std::vector<drawn_line> lines;
  std::vector<ring> rings;
  for (std::size_t i = 0; i < all.size(); ++i) {
    drawn_line l{key_text("ops/s", all[i], several), line_colour(i), "", {}};
    for (const point& p : all[i].pts) l.pts.push_back({p.copies, p.ops, p.ops_lo, p.ops_hi});
    lines.push_back(std::move(l));
    // sat_point() gives null for a series without a point to ring, which then adds neither ring
    // nor key entry.
    if (const point* p = sat_point(all[i]))
      rings.push_back({p->copies, p->ops, line_colour(i),
                       key_text("saturates at " + std::to_string(p->copies) + " copies", all[i], several)});
  }
  const std::string title = "ravelor-sweep throughput: " + counts_title(all);
  return {"throughput", title, copies_chart(title, "ops/s", copies_scale::linear, lines, rings, bytes_per_op(all))};
}

svg_chart svg_latency(const std::vector<series>& all) {
  // As gnuplot's: each count's latencies at the ops/s it reached, so that
  // the curve bends where more copies bring more waiting, not more work.
  const bool several = all.size() > 1;
  struct figure {
    const char* what;
    // A pointer to member, so that one loop serves the five latency figures of a point.
    double point::*v;
    const char* dash;
    bool apart;  // a direction's: drawn only for a workload that did both
  };
  const figure figures[] = {{"p50", &point::p50, "", false},
                            {"p99", &point::p99, "", false},
                            {"p99.9", &point::p999, "", false},
                            {"reads' p99", &point::r99, "6 3", true},
                            {"writes' p99", &point::w99, "2 3", true}};
  struct drawn {
    std::string key, colour, dash;
    // Points into `all`, which outlives this list.
    const series* s;
    double point::*v;
  };
  struct ops_ring {
    double ops, v;
    std::string colour, key;
  };
  std::vector<drawn> lines;
  std::vector<ops_ring> rings;
  double top = 0, lo = HUGE_VAL, hi = 0;
  std::size_t k = 0;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const series& s = all[i];
    // One count with both directions' p99 is enough to draw the two split lines for the whole
    // series.
    const bool both = std::any_of(s.pts.begin(), s.pts.end(),
                                  [](const point& p) { return std::isfinite(p.r99) && std::isfinite(p.w99); });
    // Replaced when the loop reaches the p99 figure, so that the ring matches the line it sits on.
    // Colours are counted by k across series: a first series with all five figures takes 0 to 4,
    // its p99 being 1, and the next starts at 5.
    std::string p99_colour = line_colour(k);
    for (const figure& f : figures) {
      if (s.pts.empty() || (f.apart && !both)) continue;
      if (f.v == &point::p99) p99_colour = line_colour(k);
      lines.push_back({key_text(f.what, s, several), line_colour(k), f.dash, &s, f.v});
      ++k;
      for (const point& p : s.pts)
        if (std::isfinite(p.*f.v) && p.*f.v > 0) {
          lo = std::min(lo, p.*f.v);
          hi = std::max(hi, p.*f.v);
        }
    }
    for (const point& p : s.pts)
      if (std::isfinite(p.ops)) top = std::max(top, p.ops);
    if (const point* p = sat_point(s))
      rings.push_back({p->ops, p->p99, p99_colour,
                       key_text("saturates at " + std::to_string(p->copies) + " copies (p99)", s, several)});
  }
  // No latency to show leaves lo at HUGE_VAL; 1 to 1 still gives the axis a usable range.
  if (!(hi > 0)) lo = hi = 1;
  const axis x = linear_axis(top), y = latency_axis(lo, hi);
  std::vector<key_entry> key;
  for (const drawn& l : lines) key.push_back({l.key, l.colour, key_entry::line, l.dash});
  for (const ops_ring& r : rings) key.push_back({r.key, r.colour, key_entry::ring, ""});
  const std::string title = "ravelor-sweep latency: " + counts_title(all);
  svg_canvas c(svg_width, svg_plot_h, title, key, 80, 40);
  const svg_scale xs{x.lo, x.hi, c.left(), c.right(), false};
  const svg_scale ys{y.lo, y.hi, c.bottom(), c.top(), true};
  c.x_axis(xs, x.ticks, "ops/s");
  c.y_axis(ys, y.ticks, "latency, log scale");
  for (const drawn& l : lines) {
    svg_path path;
    // Points are joined in the order of the series, not sorted by ops/s, so the curve can turn
    // back where more copies brought fewer operations.
    for (const point& p : l.s->pts) {
      if (!xs.holds(p.ops) || !ys.holds(p.*l.v)) {
        path.gap();
        continue;
      }
      path.to(xs.at(p.ops), ys.at(p.*l.v));
    }
    c.path(path.d(), l.colour, 2, l.dash);
    for (const point& p : l.s->pts)
      if (xs.holds(p.ops) && ys.holds(p.*l.v)) c.circle(xs.at(p.ops), ys.at(p.*l.v), 3.5, l.colour);
  }
  // Each count once, under its p50 point.
  for (const series& s : all)
    for (const point& p : s.pts)
      if (xs.holds(p.ops) && ys.holds(p.p50)) c.text(xs.at(p.ops), ys.at(p.p50) + 16, std::to_string(p.copies));
  for (const ops_ring& r : rings)
    if (xs.holds(r.ops) && ys.holds(r.v)) c.circle(xs.at(r.ops), ys.at(r.v), 10, "none", r.colour, 2);
  c.frame();
  return {"latency", title, c.done()};
}

svg_chart svg_copies(const std::string& name, const std::string& title, const std::string& what, copies_scale scale,
                     const std::vector<copies_line>& lines) {
  std::vector<drawn_line> drawn;
  for (std::size_t i = 0; i < lines.size(); ++i) drawn.push_back({lines[i].name, line_colour(i), "", lines[i].pts});
  // No rings, and 0 bytes, which leaves out the MiB/s axis.
  return {name, title, copies_chart(title, what, scale, drawn, {}, 0)};
}

std::vector<svg_chart> svg_charts(const chart_data& d) {
  std::vector<svg_chart> out;
  // In the order of the gnuplot list (charts.cc).
  if (!d.counts.empty()) {
    out.push_back(svg_throughput(d.counts));
    out.push_back(svg_latency(d.counts));
  }
  if (!d.times.empty()) out.push_back(svg_time(d.times));
  if (!d.latencies.empty()) out.push_back(svg_distribution(d.latencies));
  for (const heatmap& h : d.maps)
    for (const heat_measure& m : heat_measures()) out.push_back(svg_heatmap(h, m));
  // Two passes over the runs, so that the time charts of all of them come before the first heat
  // map over time.
  for (const lat_run& r : d.lat_runs) out.push_back(svg_lat_time(r));
  for (const lat_run& r : d.lat_runs) out.push_back(svg_lat_heat(r));
  return out;
}

}  // namespace sweep
