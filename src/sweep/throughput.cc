/*
 * Turns the measured series into gnuplot text for one plot: the axes first, then a line with error
 * bars for each series that has points, plus a larger marker where it has a saturation point. The
 * plot refers to data blocks by a series' place in the list, and its titles go through `tx`, so
 * the blocks have to be written from the same list and the same `tx`.
 */
#include "sweep/throughput.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "sweep/axes.h"
#include "sweep/spell.h"
#include "sweep/words.h"

namespace sweep {

double bytes_per_op(const std::vector<series>& all) {
  double bytes = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      if (!(p.ops > 0)) continue;
      // Rounding takes out the error of the two rates: 400 MiB/s at 102400 ops/s gives 4096. One
      // point that disagrees, or comes out under one byte, ends the search with 0.
      const double b = std::round(p.mib * 1048576 / p.ops);
      if (!(b >= 1) || (bytes > 0 && b != bytes)) return 0;
      bytes = b;
    }
  return bytes;
}

std::string throughput(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1;
  std::vector<int> counts;
  double top = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      counts.push_back(p.copies);
      top = std::max(top, p.ops_hi);
    }
  if (counts.empty()) counts.push_back(1);  // no point: an axis still
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::string t = copies_axis_code(counts) + "set ylabel 'ops/s'\n";
  const axis y = linear_axis(top);
  t += axis_code("y", y) + "set ytics nomirror\n";
  if (const double b = bytes_per_op(all); b > 0) {
    // The same range in MiB/s, with round ticks of its own.
    const double k = b / 1048576;
    std::string tics;
    // Ticks beyond the top of the left axis are dropped, with a hair of tolerance so that rounding
    // does not lose one at the very top.
    for (const tick& x : linear_axis(y.hi * k).ticks)
      if (x.at <= y.hi * k * (1 + 1e-9)) tics += (tics.empty() ? "'" : ", '") + x.text + "' " + code_num(x.at);
    t += "set y2label 'MiB/s (" + size_text(static_cast<std::uint64_t>(b)) + " an operation)'\n"
         "set link y2 via y*" + code_num(k) + " inverse y/" + code_num(k) + "\n"
         "set y2tics (" + tics + ")\n";
  }
  if (several) {
    tx.key_rows = 0;
    // Has to match the titles added below: two for a series with a saturation marker, one without,
    // none for an empty series.
    for (const series& s : all) tx.key_rows += s.pts.empty() ? 0 : sat_point(s) ? 2 : 1;
  }
  t += std::string("set grid\n") + (several ? key_list(tx.key_rows) : key_off_data) + "plot ";
  std::string sep;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].pts.empty()) continue;
    const std::string d = "$s" + std::to_string(i + 1);
    const std::string lc = " linecolor " + std::to_string(i + 1);
    t += sep + d + " using 1:2:3:4 with yerrorlines" + lc + " pointtype 7 title " +
         tx.ref(key("ops/s", all[i], several)) + " noenhanced";
    sep = ", \\\n     ";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 1:2 with points" + lc +
           " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies", all[i], several)) +
           " noenhanced";
  }
  return t + (sep.empty() ? "NaN notitle\n" : "\n");
}

}  // namespace sweep
