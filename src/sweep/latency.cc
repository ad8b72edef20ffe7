#include "sweep/latency.h"

#include <algorithm>
#include <cmath>
#include <iterator>

#include "sweep/axes.h"

namespace sweep {

namespace {

// The colour of the k-th line: gnuplot's own, the light yellow last.
int colour(std::size_t k) {
  static constexpr int order[] = {1, 2, 3, 6, 7, 4, 8, 5};
  return order[k % std::size(order)];
}

// Whether any point of `all` has the reads' and writes' p99 apart.
bool apart(const std::vector<series>& all) {
  for (const series& s : all)
    for (const point& p : s.pts)
      if (std::isfinite(p.r99) && std::isfinite(p.w99)) return true;
  return false;
}

}  // namespace

std::string latency(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1, rw = apart(all);
  double top = 0, lo = HUGE_VAL, hi = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      top = std::max(top, p.ops);
      for (const double v : {p.p50, p.p99, p.p999, rw ? p.r99 : NAN, rw ? p.w99 : NAN})
        if (std::isfinite(v) && v > 0) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  if (!(hi > 0)) lo = hi = 1;
  struct line {
    const char* what;
    int col, dash;
  };
  std::vector<line> lines = {{"p50", 8, 1}, {"p99", 9, 1}, {"p99.9", 10, 1}};
  if (rw) lines.insert(lines.end(), {{"reads' p99", 11, 2}, {"writes' p99", 12, 3}});
  // A line of a series where it has a point: none for a series without
  // timed runs, none of the reads' or writes' p99 where its workload did
  // not do both (its p99 is then its one direction's).
  const auto drawn = [&](const series& s, const line& l) {
    return std::any_of(s.pts.begin(), s.pts.end(), [&](const point& p) {
      return l.col == 11 || l.col == 12 ? std::isfinite(p.r99) && std::isfinite(p.w99) : true;
    });
  };
  if (several) {
    tx.key_rows = 0;
    for (const series& s : all) {
      for (const line& l : lines) tx.key_rows += drawn(s, l) ? 1 : 0;
      tx.key_rows += sat_point(s) ? 1 : 0;
    }
  }
  std::string t = "set xlabel 'ops/s'\n" + axis_code("x", linear_axis(top)) +
                  "set ylabel 'latency'\n"
                  "set logscale y 10\n" +
                  axis_code("y", latency_axis(lo, hi)) + "set grid\n" +
                  (several ? key_list(tx.key_rows) : key_off_data) + "plot ";
  std::string sep;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].pts.empty()) continue;
    const std::string d = "$s" + std::to_string(i + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (!drawn(all[i], lines[k])) continue;
      t += sep + d + " using 2:" + std::to_string(lines[k].col) + " with linespoints linecolor " +
           std::to_string(colour(lines.size() * i + k)) + " dashtype " + std::to_string(lines[k].dash) +
           " pointtype 7 title " + tx.ref(key(lines[k].what, all[i], several)) + " noenhanced";
      sep = ", \\\n     ";
    }
    // Each count once, under its p50 point, where the lowest line leaves
    // room.
    t += sep + d + " using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 3:5 with points linecolor " +
           std::to_string(colour(lines.size() * i + 1)) + " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies (p99)", all[i], several)) +
           " noenhanced";
  }
  return t + (sep.empty() ? "NaN notitle\n" : "\n");
}


}  // namespace sweep
