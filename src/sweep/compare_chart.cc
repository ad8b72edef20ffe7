/*
 * Draws a comparison's charts through gnuplot scripts. A side is opened with side(), and the rows
 * given to add() then go to that side's chart_maker; made() turns the makers into series for the
 * throughput and latency script. ratio_script() takes another path: it needs no rows, and builds
 * its data blocks, axes and plot command from the comparison's pairs alone. draw_comparison()
 * joins the two, running one script after the other under the same prefix.
 */
#include "sweep/compare_chart.h"

#include <algorithm>
#include <cmath>

#include "platform/files.h"
#include "sweep/axes.h"
#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// One line of the ratio chart: a workload of one side, its pairs by copies.
struct ratio_line {
  std::string label;  // the side's
  // Points into the comparison's own pairs, as pts does, so a line is good only while that
  // comparison stands unchanged.
  const pair_figures* first = nullptr;
  std::vector<const pair_figures*> pts;
};

// A point's figure and bar: the interval, or none where there is none.
std::string bar(const ratio& r) {
  // Three words even without a figure: the plot picks its columns by place, 2:3:4 for ops/s and
  // 5:6:7 for the p99.
  if (!r.has_value()) return "NaN NaN NaN";
  const double lo = r.has_interval() ? r.lo : r.value, hi = r.has_interval() ? r.hi : r.value;
  return fixed(r.value, 6) + " " + fixed(lo, 6) + " " + fixed(hi, 6);
}

}  // namespace

void side_series::side(const std::string& label) {
  labels_.push_back(label);
  makers_.push_back(std::make_unique<chart_maker>());
}

void side_series::add(const row& r) {
  // The counts' series alone: not the histograms nor the slots.
  row k = r;
  k.histograms = false;
  k.read = k.write = {};
  k.line = {};
  // back() is undefined on an empty vector, so side() has to come before the first row.
  makers_.back()->add(k);
}

std::vector<series> side_series::made() const {
  std::vector<series> out;
  for (std::size_t i = 0; i < makers_.size(); ++i) {
    chart_data d;
    std::string why;
    // A side whose rows make no chart is passed over and its reason dropped; i still matches the
    // label, as side() adds to both vectors at once.
    if (!makers_[i]->made(d, why)) continue;
    for (series& s : d.counts) {
      // Devices sda of a side "after" become "sda in after", which keeps the same devices of two
      // sides apart in the key.
      s.devices += " in " + labels_[i];
      out.push_back(std::move(s));
    }
  }
  return out;
}

std::string ratio_script(const comparison& c, const std::string& prefix) {
  std::vector<ratio_line> lines;
  std::vector<int> counts;
  // Both start at 1 so that the axis takes in the baseline's line even where the ratios all lie on
  // one side of it.
  double top = 1, bottom = 1;
  for (const against& a : c.each)
    for (const pair_figures& p : a.pairs) {
      // The line's first key is given this pair's copies before the two are compared, so only the
      // rest of the key counts: pairs alike but for 4 and 8 copies fall on one line.
      auto it = std::find_if(lines.begin(), lines.end(), [&](const ratio_line& l) {
        pair_key k = l.first->key;
        k.copies = p.key.copies;
        return l.label == a.label && k == p.key;
      });
      if (it == lines.end()) {
        lines.push_back({a.label, &p, {}});
        // push_back() may move the vector's storage, so the iterator is taken anew.
        it = lines.end() - 1;
      }
      it->pts.push_back(&p);
      counts.push_back(p.key.copies);
      // Figures that are not finite or not above 0 have no place on a logarithmic axis and must
      // not stretch its ends.
      for (const ratio* r : {&p.ops, &p.p99})
        for (const double v : {r->value, r->lo, r->hi})
          if (std::isfinite(v) && v > 0) {
            top = std::max(top, v);
            bottom = std::min(bottom, v);
          }
    }
  if (counts.empty()) counts.push_back(1);
  // unique() drops only neighbours that are equal, hence the sort first.
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::string data;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    data += "$r" + std::to_string(i + 1) + " << EOD\n";
    for (const pair_figures* p : lines[i].pts)
      data += std::to_string(p->key.copies) + " " + bar(p->ops) + " " + bar(p->p99) + "\n";
    data += "EOD\n";
  }
  texts tx;
  const std::string title = tx.title("ravelor-sweep compare: each side's ratio to " + c.baseline +
                                         ", with 95% intervals from the repeats", 1000);
  const std::string png = tx.ref(prefix + "-ratio.png", false);
  const std::string svg = tx.ref(prefix + "-ratio.svg", false);
  // A line has two entries in the key, its ops/s and its p99: 3 lines ask for 6 rows, which also
  // set the image's height.
  tx.key_rows = static_cast<int>(lines.size()) * 2;
  std::string body = copies_axis_code(counts) +
                     "set ylabel 'ratio to the baseline'\n"
          "set logscale y\n" +
          axis_code("y", ratio_axis(bottom, top)) + "set grid\n" + key_list(tx.key_rows) +
          // The baseline's own figure: 1.
          "set arrow from graph 0, first 1 to graph 1, first 1 nohead linecolor rgb 'black' dashtype 2\n"
          "plot ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const ratio_line& l = lines[i];
    const std::string d = "$r" + std::to_string(i + 1), lc = " linecolor " + std::to_string(i + 1);
    // The cut below drops what follows the last ", ", so it relies on key_text() ending in the
    // copies.
    const std::string what = l.label + ", " + key_text(l.first->key);
    // The workload without its copies, which the axis has.
    const std::string named = what.substr(0, what.rfind(", "));
    const std::string ops = tx.ref(fitted(shown("ops/s: " + named), key_chars(1000)));
    const std::string p99 = tx.ref(fitted(shown("p99: " + named), key_chars(1000)));
    body += std::string(i ? ", \\\n     " : "") + d + " using 1:2:3:4 with yerrorlines" + lc + " pointtype 7 title " +
            ops + " noenhanced, \\\n     " + d + " using 1:5:6:7 with yerrorlines" + lc +
            " dashtype 2 pointtype 6 title " + p99 + " noenhanced";
  }
  // gnuplot's plot needs something to draw; NaN gives it an empty chart.
  if (lines.empty()) body += "NaN notitle";
  body += "\n";
  const std::string size = "1000," + std::to_string(key_height(tx.key_rows));
  std::string code;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
    code += terminal_code(term, size, out) + "set title " + title + " noenhanced\n" +
            body + "unset output\n";
  return script("ratio chart", "the title, keys and files' names",
                {"copies, then the ops/s ratio, its interval's low and high end, then", "the p99's likewise (a ratio without an interval its own ends)."},
                tx, data, code);
}

bool draw_comparison(const std::string& gnuplot, const side_series& sides, const comparison& c,
                     const std::string& prefix, std::string& why) {
  why = bad_prefix(prefix);
  if (!why.empty()) return false;
  const std::string abs = plat::absolute(prefix);
  // The ratio script is not run where the first one fails, so why keeps the first reason.
  return run_script(gnuplot, script(sides.made(), abs), why) &&
         run_script(gnuplot, ratio_script(c, abs), why);
}

}  // namespace sweep
