/*
 * Draws the latency distribution of one or more counts as a gnuplot script. distribution_script
 * turns each histogram into a block of points through nines_line, keeps the extremes it meets on
 * the way, and sizes both axes from them, so the data must be gone through before the axes are
 * made. several and apart settle the layout: whether a line's name spells out its workload, and
 * whether reads and writes get panels of their own. dist_panels fixes the panels' order, on which
 * the blocks' names and the plot commands both rely.
 */
#include "sweep/distribution.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <cstdint>

#include "sweep/axes.h"
#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/spell.h"
#include "sweep/words.h"

namespace sweep {

std::vector<nines_point> nines_line(const rec::hist& h) {
  std::vector<nines_point> out;
  std::uint64_t below = 0;
  for (int b = 0; b < rec::nbuckets && h.n > 0; ++b) {
    const std::uint64_t c = h.counts[static_cast<std::size_t>(b)];
    if (c == 0) continue;
    const std::uint64_t v = std::min(std::max(rec::value_of(b), h.min), h.max);
    // The share is taken before this bucket is added to `below`, so with n the sum of the counts
    // the divisor still holds at least this bucket's own. With 1000 operations, 990 in one bucket
    // and 10 in the next, the points lie at log10(1000/1000) = 0 and log10(1000/10) = 2, and the
    // closing one at 3.
    out.push_back({std::log10(static_cast<double>(h.n) / static_cast<double>(h.n - below)), static_cast<double>(v) / 1e6});
    below += c;
  }
  // So that a line of one bucket is seen too.
  if (h.n > 0) out.push_back({std::log10(static_cast<double>(h.n)), static_cast<double>(h.max) / 1e6});
  return out;
}

axis nines_axis(double nines) {
  axis x;
  // The small subtraction keeps a log10 that came out a hair above a whole number from adding a
  // decade. An end within 0.1 of the axis' own gets half a decade more: 3 gives 3.5, while 3.4
  // gives 4.
  x.hi = std::ceil(nines - 1e-9);
  if (x.hi - nines < 0.1) x.hi += 0.5;
  x.ticks = {{std::log10(2.0), "50"}};
  // From k = 3 on, k - 2 nines follow the point: k = 4 is labelled 99.99.
  for (int k = 1; k <= static_cast<int>(x.hi); ++k)
    x.ticks.push_back({static_cast<double>(k), k == 1 ? "90" : "99" + (k > 2 ? "." + std::string(static_cast<std::size_t>(k - 2), '9') : "")});
  return x;
}

bool several(const std::vector<distribution>& all) {
  // On an empty list the test never runs, so front() is not reached and the answer is false.
  return std::any_of(all.begin(), all.end(), [&](const distribution& d) {
    return d.workload != all.front().workload || d.devices != all.front().devices;
  });
}

bool apart(const std::vector<distribution>& all) {
  // One count must have done both: a read-only count beside a write-only one gives false.
  return std::any_of(all.begin(), all.end(), [](const distribution& d) { return d.read.n > 0 && d.write.n > 0; });
}

std::string distribution_title(const std::vector<distribution>& all) {
  const bool iters = std::any_of(all.begin(), all.end(), [&](const distribution& d) { return d.fields != all.front().fields; });
  std::vector<std::string> f = all.empty() ? std::vector<std::string>() : all.front().fields;
  if (iters) f = without_iters(std::move(f));
  return "ravelor-sweep latency distribution: " +
         (all.empty() ? std::string("no runs") : several(all) ? "several workloads" : words(f, all.front().devices));
}

std::string distribution_key(const distribution& d, bool several) {
  const std::string name = std::to_string(d.copies) + (d.copies == 1 ? " copy" : " copies");
  return several ? name + ": " + words(d.fields, d.devices, d.seed_told) : name;
}

std::vector<dist_panel> dist_panels(bool rw) {
  std::vector<dist_panel> panels = {{"reads and writes", &distribution::all}};
  if (rw) panels.insert(panels.end(), {{"reads", &distribution::read}, {"writes", &distribution::write}});
  return panels;
}

std::string distribution_script(const std::vector<distribution>& all, const std::string& prefix) {
  const bool many = several(all), rw = apart(all);
  const std::vector<dist_panel> panels = dist_panels(rw);
  texts tx;
  std::string data;
  double nines = 2, lo = HUGE_VAL, hi = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t k = 0; k < panels.size(); ++k) {
      const rec::hist& h = all[i].*panels[k].h;
      // A histogram of no operations still gets its block, though empty; the plot loop below
      // leaves it out.
      data += "$d" + std::to_string(i + 1) + "_" + std::to_string(k + 1) + " << EOD\n";
      for (const nines_point& p : nines_line(h)) {
        data += fixed(p.x, 6) + " " + fixed(p.ms, 6) + "\n";
        nines = std::max(nines, p.x);
      }
      data += "EOD\n";
      if (h.n > 0) {
        lo = std::min(lo, static_cast<double>(h.min) / 1e6);
        hi = std::max(hi, static_cast<double>(h.max) / 1e6);
      }
    }
  const axis x = nines_axis(nines);
  const int rows = many ? static_cast<int>(all.size()) : 0;
  std::string common = "set xlabel 'percentile'\n" + axis_code("x", x) +
                       "set ylabel 'latency'\n"
                       "set logscale y 10\n" +
                       axis_code("y", latency_axis(lo, hi)) + "set grid\n" +
                       (many ? key_list(rows) : key_off_data);
  std::vector<std::string> plots;
  for (std::size_t k = 0; k < panels.size(); ++k) {
    std::string t;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((all[i].*panels[k].h).n == 0) continue;
      const distribution& d = all[i];
      // The colour goes by the count's index, not by the lines drawn so far, so a count keeps its
      // colour in each panel even where another has no line.
      t += std::string(t.empty() ? "plot " : ", \\\n     ") + "$d" + std::to_string(i + 1) + "_" +
           std::to_string(k + 1) + " using 1:2 with steps linecolor " + std::to_string(i + 1) +
           " linewidth 1.5 title " +
           tx.ref(fitted(shown(distribution_key(d, many)), key_chars(rw ? 1500 : 1000))) +
           " noenhanced";
    }
    // A panel without a line still needs a plot command to take its place in the layout.
    plots.push_back(t.empty() ? "plot NaN notitle\n" : t + "\n");
  }
  const std::string title = distribution_title(all);
  const std::string head = tx.title(title, rw ? 1500 : 1000);
  const std::string png = tx.ref(prefix + "-distribution.png", false);
  const std::string svg = tx.ref(prefix + "-distribution.svg", false);
  const std::string size = (rw ? "1500," : "1000,") + std::to_string(rows ? key_height(rows) : 600);
  std::string code;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}}) {
    code += terminal_code(term, size, out);
    if (rw) {
      code += "set multiplot layout 1," + std::to_string(panels.size()) + " title " + head + " noenhanced\n";
      for (std::size_t k = 0; k < panels.size(); ++k)
        code += "set title '" + std::string(panels[k].name) + "'\n" + common + plots[k];
      code += "unset multiplot\n";
    } else {
      code += "set title " + head + " noenhanced\n" + common + plots[0];
    }
    code += "unset output\n";
  }
  return script("latency distribution", "the title, keys and files' names",
                {"nines (log10 of 1 / the share of operations at or above), latency in ms."}, tx, data, code);
}

}  // namespace sweep
