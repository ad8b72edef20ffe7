#include "sweep/lat_chart.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

#include "record/hist.h"
#include "sweep/axes.h"
#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/heatmap.h"
#include "sweep/spell.h"
#include "sweep/words.h"

namespace sweep {

namespace {

constexpr int width = 1000, height = 600;
// A heat map of reads and of writes, one over the other.
constexpr int tall_height = 960;
constexpr const char* ramp_fill = "#e4e4e4";

double ms(std::uint64_t ns) { return static_cast<double>(ns) / 1e6; }
double secs(std::int64_t ns) { return static_cast<double>(ns) / 1e9; }

// A chart's files' name without its ending.
std::string name_of(const lat_run& r, const std::string& prefix, const char* chart) {
  return prefix + "-" + lat_name(r, chart);
}



// The start of a chart's code; `tall` of one of two panels, one over the
// other, under a title of both.
std::string head_code(const std::string& term, const std::string& out, const std::string& head, bool tall = false) {
  return terminal_code(term, std::to_string(width) + "," + std::to_string(tall ? tall_height : height), out) +
         (tall ? "set multiplot layout 2,1 title " + head + " noenhanced\n" : "set title " + head + " noenhanced\n") +
         "set xlabel 'seconds from the first begin'\n";
}

// Whether the run did both reads and writes, so that each of its slots
// tells their figures apart.
bool lines_apart(const lat_run& r) {
  return std::any_of(r.each.begin(), r.each.end(), [](const slot_figures& s) { return s.read && s.write; });
}

// One direction's figures in a slot (`dir` 1 reads, 2 writes), or both's
// together (0); none where the slot does not tell them apart.
const slot_lat* figures_of(const slot_figures& s, int dir) {
  if (dir == 0) return &s.all;
  const std::optional<slot_lat>& d = dir == 1 ? s.read : s.write;
  return d ? &*d : nullptr;
}

// A column's side (`dir` as figures_of's) of its slots' histograms added:
// its operations, p50, p99 and largest.
slot_lat column_figures(const lat_column& c, int dir) {
  const lat_side& side = dir == 0 ? c.all : dir == 1 ? c.read : c.write;
  slot_lat f;
  f.ops = rec::total(side.buckets);
  if (f.ops == 0) return f;
  f.max_ns = side.max_ns;
  f.p50_ns = rec::quantile(side.buckets, 0.5, f.max_ns);
  f.p99_ns = rec::quantile(side.buckets, 0.99, f.max_ns);
  return f;
}

}  // namespace

std::string lat_name(const lat_run& r, const char* chart) {
  return chart + std::string("-") + (r.number > 0 ? std::to_string(r.number) + "-" : "") + std::to_string(r.copies);
}

// The title's words of the run: which it is, its workload, and why it
// draws nothing where it has nothing to draw.
std::string lat_title(const lat_run& r, const char* chart) {
  const std::string copies = std::to_string(r.copies) + (r.copies == 1 ? " copy" : " copies");
  const std::string which = r.runs > 1 ? ", run " + std::to_string(r.repeat) + " (the median by ops/s of " +
                                             std::to_string(r.runs) + ")"
                                       : "";
  const bool any = std::any_of(r.each.begin(), r.each.end(), [](const slot_figures& s) { return s.all.ops > 0; });
  // A row of none is alike live and read back, whatever its width.
  const std::string note = r.each.empty() ? ", no latency over time: its row keeps no latencies by time slot"
                           : !any         ? ", no operation completed in any time slot"
                                          : "";
  return "ravelor-sweep " + std::string(chart) + ": " + copies + which + ", " + words(r.fields, r.devices, r.seed_told) +
         note;
}

std::vector<lat_column> lat_columns(const lat_run& r, std::size_t most, std::size_t& per) {
  per = std::max<std::size_t>(1, (r.each.size() + most - 1) / std::max<std::size_t>(most, 1));
  const double w = secs(r.width_ns);
  std::vector<lat_column> out;
  for (std::size_t g = 0; g < r.each.size(); g += per) {
    lat_column c;
    const std::size_t end = std::min(r.each.size(), g + per);
    for (std::size_t k = g; k < end; ++k) {
      const slot_figures& s = r.each[k];
      for (const auto& [from, to] : {std::pair{&s.all, &c.all}, std::pair{s.read ? &*s.read : nullptr, &c.read},
                                     std::pair{s.write ? &*s.write : nullptr, &c.write}})
        if (from) {
          rec::add(to->buckets, from->buckets);
          to->ops += from->ops;
          to->max_ns = std::max(to->max_ns, from->max_ns);
        }
    }
    c.from = secs(r.each[g].from_ns);
    c.to = secs(r.each[end - 1].from_ns) + w;
    out.push_back(std::move(c));
  }
  return out;
}

axis seconds_axis(const lat_run& r) {
  return linear_axis(r.each.empty() ? 1 : secs(r.each.back().from_ns) + secs(r.width_ns));
}

std::vector<band_share> band_shares(const rec::sparse& all) {
  std::vector<band_share> out;
  const std::uint64_t n = rec::total(all);
  for (std::size_t k = 0; k < all.size();) {
    // The buckets of one band, which are next to each other.
    const band b = band_of(all[k].bucket);
    std::uint64_t c = 0;
    for (; k < all.size() && band_of(all[k].bucket).lo == b.lo; ++k) c += all[k].count;
    out.push_back({b.lo / 1e6, b.hi / 1e6, static_cast<double>(c) / static_cast<double>(n)});
  }
  return out;
}

double share_floor(double least) { return std::min(0.1, std::pow(10, std::floor(std::log10(least) + 1e-9))); }

bool sides_apart(const lat_run& r) {
  bool both = false;
  for (const slot_figures& s : r.each) {
    both = both || (s.read && s.write);
    for (const std::optional<slot_lat>* d : {&s.read, &s.write})
      if (*d && (*d)->ops > 0 && (*d)->buckets.empty()) return false;
  }
  return both;
}

band band_of(std::uint32_t b) {
  // A bucket lies in one band: its width a 64th of its power of two.
  const std::uint64_t v = std::max<std::uint64_t>(rec::bounds_of(static_cast<int>(b)).lo, 1);
  const int k = 63 - __builtin_clzll(v);
  const double p = std::ldexp(1.0, k);
  const double j = std::floor(static_cast<double>(v - (std::uint64_t{1} << k)) * 8 / p);
  return {p * (1 + j / 8), p * (1 + (j + 1) / 8)};
}

std::string lat_time_script(const std::vector<lat_run>& runs, const std::string& prefix) {
  texts tx;
  std::string data, code;
  bool any_both = false;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const lat_run& r = runs[i];
    // Each slot's figures at its middle, of reads and of writes apart
    // where the run did both; a slot in which no operation (of a
    // direction) completed has none, and breaks the lines.
    // A long run's slots a point of several, as many as the plot has
    // pixels for: an hour's 36 000 lines' points would be a smear, and
    // its SVG tens of MB; its directions apart where their histograms are.
    std::size_t per = 1;
    const std::vector<lat_column> cols =
        r.each.size() > lat_most_columns ? lat_columns(r, lat_most_columns, per) : std::vector<lat_column>();
    const bool both = per == 1 ? lines_apart(r) : sides_apart(r);
    any_both = any_both || both;
    const std::vector<int> dirs = both ? std::vector<int>{1, 2} : std::vector<int>{0};
    const std::string d = "$l" + std::to_string(i + 1);
    const double w = secs(r.width_ns);
    double lo = HUGE_VAL, hi = 0;
    std::string rows;
    // A point's row: its seconds, and each direction's figures.
    const auto add = [&](double at, const std::vector<const slot_lat*>& fs) {
      rows += fixed(at, 6);
      for (const slot_lat* f : fs) {
        const bool some = f && f->ops > 0;
        for (const std::uint64_t v : {some ? f->p50_ns : 0, some ? f->p99_ns : 0, some ? f->max_ns : 0})
          rows += " " + (some ? fixed(ms(v), 6) : std::string("NaN"));
        if (!some) continue;
        lo = std::min(lo, ms(std::max<std::uint64_t>(f->p50_ns, 1)));
        hi = std::max(hi, ms(f->max_ns));
      }
      rows += "\n";
    };
    if (per == 1) {
      for (const slot_figures& s : r.each) {
        std::vector<const slot_lat*> fs;
        for (const int dir : dirs) fs.push_back(figures_of(s, dir));
        add(secs(s.from_ns) + w / 2, fs);
      }
    }
    for (const lat_column& c : cols) {
      std::vector<slot_lat> of;
      for (const int dir : dirs) of.push_back(column_figures(c, dir));
      std::vector<const slot_lat*> fs;
      for (const slot_lat& f : of) fs.push_back(&f);
      add((c.from + c.to) / 2, fs);
    }
    std::string plot;
    if (hi > 0 && !both) {
      plot = "plot " + d + " using 1:2 with linespoints linecolor 1 pointtype 7 pointsize 0.4 title 'p50', \\\n     " +
             d + " using 1:3 with linespoints linecolor 2 pointtype 7 pointsize 0.4 title 'p99', \\\n     " +
             d + " using 1:4 with linespoints linecolor 7 pointtype 7 pointsize 0.4 title 'max'";
    } else if (hi > 0) {
      // Two families of colour, light to dark from p50 to max: reads blue
      // on round points, writes red on square ones.
      const struct {
        int column;
        const char *colour, *what;
        int point;
      } lines[] = {{2, "#6baed6", "read p50", 7},  {3, "#2171b5", "read p99", 7},  {4, "#08306b", "read max", 7},
                   {5, "#fd8d3c", "write p50", 5}, {6, "#d94801", "write p99", 5}, {7, "#7f2704", "write max", 5}};
      for (const auto& l : lines)
        plot += (plot.empty() ? "plot " : ", \\\n     ") + d + " using 1:" + std::to_string(l.column) +
                " with linespoints linecolor rgb '" + l.colour + "' pointtype " + std::to_string(l.point) +
                " pointsize 0.4 title '" + l.what + "'";
    }
    if (hi > 0) data += d + " << EOD\n" + rows + "EOD\n";
    // The ramp, which the run's figures leave out, shaded and named in the
    // key.
    const axis x = seconds_axis(r);
    const double ramp = std::min(r.ramp_s, x.hi);
    std::string shade;
    if (ramp > 0) {
      shade = "set object 1 rectangle from 0, graph 0 to " + code_num(ramp) + ", graph 1 behind fillcolor rgb '" +
              ramp_fill + "' fillstyle solid 1 noborder\n";
      if (!plot.empty())
        plot += ", \\\n     NaN with boxes fillcolor rgb '" + std::string(ramp_fill) + "' fillstyle solid 1 title 'ramp'";
    }
    const std::string points = per > 1 ? ", a point each " + std::to_string(per) + " time slots (" +
                                             trimmed(w * 1000 * static_cast<double>(per), 3) + " ms)"
                                       : "";
    const std::string head = tx.title(lat_title(r, "latency over time") + points, width);
    const std::string name = name_of(r, prefix, "lattime");
    const std::string png = tx.ref(name + ".png", false), svg = tx.ref(name + ".svg", false);
    for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
      code += head_code(term, out, head) + axis_code("x", x) +
              "set ylabel 'latency, log scale'\n"
              "set logscale y 10\n" +
              axis_code("y", latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1)) + "set grid\n" + key_off_data + shade +
              (plot.empty() ? std::string("plot NaN notitle\n") : plot + "\n") + "unset output\n";
  }
  std::vector<std::string> data_is = {
      "a run's slots: seconds (a slot's middle), its p50, p99 and largest latency (ms)."};
  if (any_both)
    data_is.push_back("of a run of reads and writes: seconds, its reads' p50, p99 and largest, then its writes' (ms).");
  return script("latency over time", "the titles and files' names", data_is, tx, data, code);
}

std::string lat_heat_script(const std::vector<lat_run>& runs, const std::string& prefix) {
  texts tx;
  std::string data, code;
  bool any_both = false;
  const std::string palette = heat_palette();
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const lat_run& r = runs[i];
    // A long run's slots a column of several, their histograms added
    // (exactly), so that the columns are no more than the plot has pixels
    // for and gnuplot draws an hour's run as quickly as a minute's.
    std::size_t per = 1;
    const std::vector<lat_column> cols = lat_columns(r, lat_most_columns, per);
    // Each column's bands that hold operations: its seconds, the band's
    // latencies (ms) and their share of the column's operations; of reads
    // and of writes apart, a panel each, where the run did both.
    const bool both = sides_apart(r);
    any_both = any_both || both;
    struct panel {
      std::string block;
      lat_side lat_column::*side;
      const char* what;  // "" of one panel
      std::string rows;
    };
    const std::string d = "$h" + std::to_string(i + 1);
    std::vector<panel> panels;
    if (both)
      panels = {{d + "r", &lat_column::read, "reads", ""}, {d + "w", &lat_column::write, "writes", ""}};
    else
      panels = {{d, &lat_column::all, "", ""}};
    // One latency axis and one colour scale for both.
    double lo = HUGE_VAL, hi = 0, least = 1;
    for (panel& p : panels) {
      for (const lat_column& col : cols) {
        const rec::sparse& all = (col.*p.side).buckets;
        if (rec::total(all) == 0) continue;
        for (const band_share& b : band_shares(all)) {
          p.rows += fixed(col.from, 6) + " " + fixed(col.to, 6) + " " + code_num(b.lo_ms) + " " + code_num(b.hi_ms) +
                    " " + code_num(b.share) + "\n";
          lo = std::min(lo, b.lo_ms);
          hi = std::max(hi, b.hi_ms);
          least = std::min(least, b.share);
        }
      }
      if (!p.rows.empty()) data += p.block + " << EOD\n" + p.rows + "EOD\n";
    }
    // The colour scale's decades, from the least share shown (a decade at
    // least) to all of the slot's operations.
    const double floor = share_floor(least);
    std::string cb = "set cbtics (";
    for (double p = 1; p >= floor * (1 - 1e-9); p /= 10)
      // A tic's label is a format of its value to gnuplot: its % doubled.
      cb += (p < 1 ? ", '" : "'") + trimmed(p * 100, 6) + "%%' " + code_num(p);
    cb += ")\n";
    const axis x = seconds_axis(r);
    const double ramp = std::min(r.ramp_s, x.hi);
    const double w = secs(r.width_ns);
    const std::string columns = per > 1 ? ", a column each " + std::to_string(per) + " time slots (" +
                                              trimmed(w * 1000 * static_cast<double>(per), 3) + " ms)"
                                        : "";
    const std::string head = tx.title(lat_title(r, "latency heat map over time") + columns, width);
    const std::string name = name_of(r, prefix, "latheat");
    const std::string png = tx.ref(name + ".png", false), svg = tx.ref(name + ".svg", false);
    for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}}) {
      code += head_code(term, out, head, both) + axis_code("x", x) +
              "set ylabel 'latency, log scale'\n"
              "set logscale y 10\n" +
              axis_code("y", latency_axis(hi > 0 ? lo : 1, hi > 0 ? hi : 1)) + "unset key\n" +
              // The ramp's end, where the run's figures begin.
              (ramp > 0 ? "set arrow 1 from " + code_num(ramp) + ", graph 0 to " + code_num(ramp) +
                              ", graph 1 nohead front dashtype 2 linecolor rgb '#808080'\n"
                        : std::string()) +
              palette +
              (hi > 0 ? "set logscale cb 10\nset cbrange [" + code_num(floor) + ":1]\n" + cb +
                            (both ? "" : "set cblabel \"share of the slot's operations, log scale\"\n")
                      : std::string("unset colorbox\n")) +
              "set style fill solid 1 noborder\n";
      for (const panel& p : panels) {
        // A panel's share is of its own direction's operations.
        if (both) code += "set title '" + std::string(p.what) + "'\n";
        if (both && hi > 0) code += "set cblabel \"share of the slot's " + std::string(p.what) + ", log scale\"\n";
        code += !p.rows.empty()
                    ? "plot " + p.block + " using (($1+$2)/2):(sqrt($3*$4)):1:2:3:4:5 with boxxyerror fillcolor palette\n"
                    : std::string("plot NaN notitle\n");
      }
      code += std::string(both ? "unset multiplot\n" : "") + "unset output\n";
    }
  }
  std::vector<std::string> data_is = {
      "a run's slots' bands: seconds from and to, latencies from and to (ms), share of the slot's operations."};
  if (any_both)
    data_is.push_back(
        "of a run of reads and writes, its reads' (r) and its writes' (w) apart: the same, of the slot's reads or "
        "writes.");
  return script("latency heat map over time", "the titles and files' names", data_is, tx, data, code);
}

}  // namespace sweep
