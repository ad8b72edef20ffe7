#include "record/hist.h"

#include <cmath>

namespace rec {

void hist::merge(const hist& o) {
  if (o.n == 0) return;
  for (std::size_t i = 0; i < counts.size(); ++i) counts[i] += o.counts[i];
  if (n == 0 || o.min < min) min = o.min;
  if (o.max > max) max = o.max;
  sum += o.sum;
  n += o.n;
}

std::uint64_t hist::quantile(double q) const {
  if (n == 0) return 0;
  if (q <= 0) return min;
  if (q >= 1) return max;
  // The rank of the value asked for, 1 to n.
  auto rank = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(n)));
  if (rank < 1) rank = 1;
  std::uint64_t seen = 0;
  for (std::size_t i = 0; i < counts.size(); ++i) {
    seen += counts[i];
    if (seen >= rank) {
      const std::uint64_t v = value_of(static_cast<int>(i));
      return v < min ? min : v > max ? max : v;
    }
  }
  return max;
}

}  // namespace rec
