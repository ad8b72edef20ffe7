#include "sweep/saturation.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace sweep {

saturation saturates(const std::vector<level>& levels) {
  std::vector<level> v;
  for (const level& l : levels)
    if (std::isfinite(l.ops)) v.push_back(l);
  std::sort(v.begin(), v.end(), [](const level& a, const level& b) { return a.copies < b.copies; });
  saturation s;
  for (std::size_t i = 0; i < v.size(); ++i) {
    bool any = false, flat = true;
    for (std::size_t j = i + 1; j < v.size(); ++j) {
      if (v[j].copies < 2 * v[i].copies) continue;
      any = true;
      flat = flat && v[j].ops < (1 + gain) * v[i].ops;
    }
    s.judged = s.judged || any;
    if (any && flat) {
      s.copies = v[i].copies;
      return s;
    }
  }
  return s;
}

std::string saturation_line(const std::vector<count_row>& rows) {
  std::vector<level> levels;
  int top = 0;
  for (const count_row& r : rows) {
    if (r.good == 0) continue;
    levels.push_back({r.copies, r.ops});
    top = std::max(top, r.copies);
  }
  const saturation s = saturates(levels);
  if (!s.judged) return "saturation not known: no count with good runs is twice another or more\n";
  if (s.copies == 0)
    return "does not saturate by " + std::to_string(top) +
           " copies: doubling the copies still adds 10% or more to ops/s\n";
  for (const count_row& r : rows) {
    if (r.copies != s.copies || r.good == 0) continue;
    char b[160];
    std::snprintf(b, sizeof b, "saturates at %d copies: %.1f ops/s, p99 %.3f ms\n", r.copies, r.ops,
                  static_cast<double>(r.lat.p99) / 1e6);
    return b;
  }
  return "";
}

}  // namespace sweep
