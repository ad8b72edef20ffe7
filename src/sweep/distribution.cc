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

std::string distribution_script(const std::vector<distribution>& all, const std::string& prefix) {
  bool several = false, iters = false, apart = false;
  for (const distribution& d : all) {
    several = several || d.workload != all.front().workload || d.devices != all.front().devices;
    iters = iters || d.fields != all.front().fields;
    apart = apart || (d.read.n > 0 && d.write.n > 0);
  }
  struct panel {
    const char* name;
    rec::hist distribution::*h;
  };
  std::vector<panel> panels = {{"reads and writes", &distribution::all}};
  if (apart) panels.insert(panels.end(), {{"reads", &distribution::read}, {"writes", &distribution::write}});
  texts tx;
  // Each bucket a point at the share of the operations below it, on the
  // nines axis (x = log10 of 1 / (1 - share)), and its value (kept within
  // the exact min and max, as the percentiles are): a step up from each
  // point to the next, the last at the largest latency.
  std::string data;
  double nines = 2, lo = HUGE_VAL, hi = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t k = 0; k < panels.size(); ++k) {
      const rec::hist& h = all[i].*panels[k].h;
      data += "$d" + std::to_string(i + 1) + "_" + std::to_string(k + 1) + " << EOD\n";
      std::uint64_t below = 0;
      for (int b = 0; b < rec::nbuckets && h.n > 0; ++b) {
        const std::uint64_t c = h.counts[static_cast<std::size_t>(b)];
        if (c == 0) continue;
        const std::uint64_t v = std::min(std::max(rec::value_of(b), h.min), h.max);
        const double x = std::log10(static_cast<double>(h.n) / static_cast<double>(h.n - below));
        data += fixed(x, 6) + " " + fixed(static_cast<double>(v) / 1e6, 6) + "\n";
        below += c;
      }
      // The last operation's own place, 1 - 1/n, so that a line of one
      // bucket is seen too.
      if (h.n > 0) {
        const double x = std::log10(static_cast<double>(h.n));
        data += fixed(x, 6) + " " + fixed(static_cast<double>(h.max) / 1e6, 6) + "\n";
        nines = std::max(nines, x);
      }
      data += "EOD\n";
      if (h.n > 0) {
        lo = std::min(lo, static_cast<double>(h.min) / 1e6);
        hi = std::max(hi, static_cast<double>(h.max) / 1e6);
      }
    }
  // The nines axis: 0, 50, 90, 99, 99.9 ... to past the last point.
  axis x;
  x.hi = std::ceil(nines - 1e-9);
  if (x.hi - nines < 0.1) x.hi += 0.5;
  x.ticks = {{std::log10(2.0), "50"}};
  for (int k = 1; k <= static_cast<int>(x.hi); ++k)
    x.ticks.push_back({static_cast<double>(k), k == 1 ? "90" : "99" + (k > 2 ? "." + std::string(static_cast<std::size_t>(k - 2), '9') : "")});
  const int rows = several ? static_cast<int>(all.size()) : 0;
  std::string common = "set xlabel 'percentile'\n" + axis_code("x", x) +
                       "set ylabel 'latency'\n"
                       "set logscale y 10\n" +
                       axis_code("y", latency_axis(lo, hi)) + "set grid\n" +
                       (several ? key_list(rows) : key_off_data);
  std::vector<std::string> plots;
  for (std::size_t k = 0; k < panels.size(); ++k) {
    std::string t;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((all[i].*panels[k].h).n == 0) continue;
      const distribution& d = all[i];
      const std::string name = std::to_string(d.copies) + (d.copies == 1 ? " copy" : " copies");
      t += std::string(t.empty() ? "plot " : ", \\\n     ") + "$d" + std::to_string(i + 1) + "_" +
           std::to_string(k + 1) + " using 1:2 with steps linecolor " + std::to_string(i + 1) +
           " linewidth 1.5 title " +
           tx.ref(several ? fitted(shown(name + ": " + words(d.fields, d.devices, d.seed_told)), key_chars(apart ? 1500 : 1000))
                          : name) +
           " noenhanced";
    }
    plots.push_back(t.empty() ? "plot NaN notitle\n" : t + "\n");
  }
  std::vector<std::string> f = all.empty() ? std::vector<std::string>() : all.front().fields;
  if (iters) f = without_iters(std::move(f));
  const std::string title =
      "ravelor-sweep latency distribution: " +
      (all.empty() ? std::string("no runs") : several ? "several workloads" : words(f, all.front().devices));
  const std::string head = tx.title(title, apart ? 1500 : 1000);
  const std::string png = tx.ref(prefix + "-distribution.png", false);
  const std::string svg = tx.ref(prefix + "-distribution.svg", false);
  const std::string size = (apart ? "1500," : "1000,") + std::to_string(rows ? key_height(rows) : 600);
  std::string code;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}}) {
    code += "\nreset\n"
            "set terminal " + std::string(term) + " size " + size + " noenhanced font 'sans,10'\n"
            "set encoding utf8\n"
            "set output " + out + "\n";
    if (apart) {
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
