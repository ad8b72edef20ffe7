/*
 * Chooses the charts' ranges and round ticks and formats the figures on them. The linear axis
 * starts at 0 and steps by a rounded-up fifth of the maximum. The two logarithmic ones walk the
 * powers of ten: the latency axis widens its range to the nearest steps, while the ratio axis
 * keeps its own margins and shows the steps that fall inside.
 */
#include "sweep/axes.h"

#include <cmath>
#include <cstdio>
#include <iterator>

#include "sweep/spell.h"

namespace sweep {

std::string trimmed(double v, int decimals) {
  std::string t = fixed(v, decimals);
  // Without a point the zeros are part of the number: 100 must not become 1.
  if (t.find('.') == std::string::npos) return t;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

std::string si(double v) {
  static const char* const units[] = {"", "k", "M", "G", "T"};
  std::size_t u = 0;
  while (std::fabs(v) >= 1000 && u + 1 < std::size(units)) {
    v /= 1000;
    ++u;
  }
  return trimmed(v, 3) + units[u];
}

axis linear_axis(double max) {
  // The logarithm below needs a positive, finite number.
  if (!std::isfinite(max) || !(max > 0)) max = 1;
  const double raw = max / 5, mag = std::pow(10, std::floor(std::log10(raw)));
  // For a max of 70, raw is 14 and mag 10, so the step is 20; 73.5 / 20 rounds up to 4 steps and
  // the axis ends at 80. The initial 10 * mag stands when raw is above 5 * mag.
  double step = 10 * mag;
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * mag >= raw) {
      step = m * mag;
      break;
    }
  // A little room above the highest point.
  const int n = static_cast<int>(std::ceil(max * 1.05 / step));
  axis a;
  a.hi = n * step;
  for (int k = 0; k <= n; ++k) a.ticks.push_back({k * step, si(k * step)});
  return a;
}

std::string latency_text(double ms) {
  const auto g = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  if (ms >= 1000) return g(ms / 1000) + " s";
  if (ms >= 1) return g(ms) + " ms";
  if (ms >= 0.001) return g(ms * 1000) + " \u00b5s";
  return g(ms * 1e6) + " ns";
}

axis latency_axis(double lo, double hi) {
  if (!(lo > 0) || !std::isfinite(lo)) lo = 1e-3;
  if (!(hi >= lo) || !std::isfinite(hi)) hi = lo;
  // Room below the lowest point for the labels under it, and above the
  // highest.
  lo /= 1.5;
  hi *= 1.5;
  const bool wide = std::log10(hi / lo) > 3;
  std::vector<double> steps = wide ? std::vector<double>{1} : std::vector<double>{1, 2, 5};
  // The 1-2-5 values from the one at or below `lo` to the one at or above
  // `hi`.
  std::vector<double> at;
  // For 0.1 to 10 ms the padded range is about 0.067 to 15, so the axis runs from 0.05 to 20.
  for (int e = static_cast<int>(std::floor(std::log10(lo))) - 1; e <= static_cast<int>(std::ceil(std::log10(hi))); ++e)
    for (const double m : steps) at.push_back(m * std::pow(10, e));
  axis a;
  a.lo = at.front();
  a.hi = at.back();
  for (const double x : at) {
    // The tolerance keeps rounding in pow from skipping a step that equals the bound.
    if (x <= lo * (1 + 1e-9)) a.lo = x;
    if (x >= hi * (1 - 1e-9)) {
      a.hi = x;
      break;
    }
  }
  for (const double x : at)
    if (x >= a.lo * (1 - 1e-9) && x <= a.hi * (1 + 1e-9)) a.ticks.push_back({x, latency_text(x)});
  return a;
}

axis ratio_axis(double lo, double hi) {
  axis a;
  a.lo = std::min(lo, 1.0) / 1.25;
  a.hi = std::max(hi, 1.0) * 1.25;
  const int from = static_cast<int>(std::floor(std::log10(a.lo))), to = static_cast<int>(std::ceil(std::log10(a.hi)));
  const bool decades = to - from > 3;
  for (int d = from; d <= to; ++d)
    for (const double m : {1.0, 2.0, 5.0}) {
      const double v = m * std::pow(10.0, d);
      if ((decades && m != 1) || v < a.lo || v > a.hi) continue;
      // A negative decade needs as many decimals: 0.05, in decade -2, gets two.
      a.ticks.push_back({v, trimmed(v, std::max(0, -d))});
    }
  if (a.ticks.size() < 3) {
    a.ticks.clear();
    for (const double v : {0.5, 0.6, 0.7, 0.8, 0.9, 1.0, 1.1, 1.25, 1.5, 2.0})
      if (v >= a.lo && v <= a.hi) a.ticks.push_back({v, trimmed(v, 2)});
  }
  return a;
}

}  // namespace sweep
