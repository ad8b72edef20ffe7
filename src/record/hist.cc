#include "record/hist.h"

#include <cmath>
#include <iterator>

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

std::uint64_t total(const sparse& s) {
  std::uint64_t n = 0;
  for (const cell& c : s) n += c.count;
  return n;
}

void add(sparse& to, const sparse& from) {
  if (from.empty()) return;
  sparse out;
  out.reserve(to.size() + from.size());
  auto a = to.cbegin();
  auto b = from.cbegin();
  while (a != to.cend() || b != from.end()) {
    if (b == from.end() || (a != to.cend() && a->bucket < b->bucket)) {
      out.push_back(*a++);
    } else if (a == to.cend() || b->bucket < a->bucket) {
      out.push_back(*b++);
    } else {
      out.push_back({a->bucket, a->count + b->count});
      ++a;
      ++b;
    }
  }
  to.swap(out);
}

sparse sparse_of(const hist& h) {
  sparse s;
  for (std::size_t i = 0; i < h.counts.size(); ++i)
    if (h.counts[i]) s.push_back({static_cast<std::uint32_t>(i), h.counts[i]});
  return s;
}

std::uint64_t quantile(const sparse& s, double q, std::uint64_t max) {
  const std::uint64_t n = total(s);
  if (n == 0) return 0;
  if (q >= 1) return max;
  auto rank = static_cast<std::uint64_t>(std::ceil(q * static_cast<double>(n)));
  if (rank < 1) rank = 1;
  std::uint64_t seen = 0;
  for (const cell& c : s) {
    seen += c.count;
    if (seen >= rank) {
      const std::uint64_t v = value_of(static_cast<int>(c.bucket));
      return v > max ? max : v;
    }
  }
  return max;
}

}  // namespace rec
