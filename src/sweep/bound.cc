/*
 * Estimates a run's length from the last one and turns it into a waiting limit.
 */
#include "sweep/bound.h"

#include <algorithm>

namespace sweep {

std::int64_t expected_ns(const pace& last, int copies, std::int32_t iters, std::int64_t seconds) {
  std::int64_t t = 0;
  if (last.ns > 0 && last.copies > 0 && last.iters > 0) {
    // Going from 4 copies to 8 doubles the estimate; going back to 4 does not halve it.
    const double more = std::max(1.0, static_cast<double>(copies) / last.copies);
    t = static_cast<std::int64_t>(static_cast<double>(last.ns) * more * iters / last.iters);
  }
  return std::max(t, seconds * 1'000'000'000);
}

limit run_limit(std::int64_t expected, std::int64_t given_s) {
  if (given_s > 0) return {given_s * 1'000'000'000, 0};
  return {expected + slack_ns, slack_ns};
}

}  // namespace sweep
