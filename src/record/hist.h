// Latency histograms: log-linear buckets over nanoseconds, 64 to each power
// of two, so that a bucket's midpoint is within 1/128 of every value in it.
// Values below 128 have a bucket each, exact. Adding a value is a few
// instructions and never allocates, so that the operation loop can do it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace rec {

inline constexpr int sub_bits = 6;              // 64 buckets to a power of two
inline constexpr int sub = 1 << sub_bits;
// Up to 2^64 - 1: the 2 x 64 exact buckets, then 64 for each power of two
// from 2^7 to 2^63.
inline constexpr int nbuckets = (64 - sub_bits + 1) * sub;
static_assert(nbuckets == 2 * sub + (63 - sub_bits) * sub);

// The bucket of `v`.
constexpr int bucket_of(std::uint64_t v) {
  if (v < 2 * sub) return static_cast<int>(v);
  // The highest set bit in one instruction: a loop down from bit 63 cost
  // some 300 instructions an operation at microsecond latencies.
  const int msb = 63 - __builtin_clzll(v);
  const int shift = msb - sub_bits;
  return (shift + 1) * sub + static_cast<int>((v >> shift) & (sub - 1));
}

// The values a bucket holds: [lo, hi], both included.
struct bounds {
  std::uint64_t lo, hi;
};
constexpr bounds bounds_of(int b) {
  if (b < 2 * sub) return {static_cast<std::uint64_t>(b), static_cast<std::uint64_t>(b)};
  const int shift = b / sub - 1;
  const std::uint64_t lo = (std::uint64_t{1} << (shift + sub_bits)) +
                           (static_cast<std::uint64_t>(b % sub) << shift);
  return {lo, lo + ((std::uint64_t{1} << shift) - 1)};
}

// What stands for the bucket's values: its midpoint.
constexpr std::uint64_t value_of(int b) {
  const bounds r = bounds_of(b);
  return r.lo + (r.hi - r.lo) / 2;
}

// The exact count, min, max and sum beside the buckets.
struct hist {
  std::array<std::uint64_t, nbuckets> counts{};
  std::uint64_t n = 0;
  std::uint64_t min = 0, max = 0;  // meaningful when n > 0
  std::uint64_t sum = 0;

  void add(std::uint64_t v) { add_in(bucket_of(v), v); }
  // `v` added where its bucket `b` is already known.
  void add_in(int b, std::uint64_t v) {
    ++counts[static_cast<std::size_t>(b)];
    if (n == 0 || v < min) min = v;
    if (v > max) max = v;
    sum += v;
    ++n;
  }
  // Bucket by bucket: the histogram of both sets of values.
  void merge(const hist& o);
  // The value below which a fraction `q` (0 to 1) of the values lie: the
  // midpoint of the bucket holding the value of rank ceil(q x n), kept
  // within [min, max]; 0 for none.
  std::uint64_t quantile(double q) const;
  double mean() const { return n ? static_cast<double>(sum) / static_cast<double>(n) : 0.0; }
};

// A histogram of only the buckets that hold counts, in bucket order: a
// time slot's, so that a quiet slot costs nothing. Two add bucket by
// bucket, exactly, as dense ones do.
struct cell {
  std::uint32_t bucket = 0;
  std::uint64_t count = 0;
  bool operator==(const cell& o) const { return bucket == o.bucket && count == o.count; }
};
using sparse = std::vector<cell>;

// The values `s` holds.
std::uint64_t total(const sparse& s);
// `from` added to `to`.
void add(sparse& to, const sparse& from);
// The buckets of `h` that hold counts.
sparse sparse_of(const hist& h);
// The value of rank ceil(q x n) as hist::quantile gives it, kept within
// [0, `max`]: the largest value where it is known exactly; 0 for none.
std::uint64_t quantile(const sparse& s, double q, std::uint64_t max);

}  // namespace rec
