#include "record/hist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

constexpr std::uint64_t top = std::numeric_limits<std::uint64_t>::max();

// Every value falls in the bucket whose bounds hold it, and the midpoint
// stands for it within 1/128.
TEST(hist, bucket_holds_value_within_error_bound) {
  std::vector<std::uint64_t> vs = {0, 1, 127, 128, 129, 130, 191, 192, 255, 256, 257,
                                   1000, 4095, 4096, 999999, std::uint64_t{1} << 40,
                                   (std::uint64_t{1} << 63) - 1, std::uint64_t{1} << 63, top};
  std::mt19937_64 g(7);
  for (int i = 0; i < 100000; ++i) vs.push_back(g() >> (g() % 64));
  for (std::uint64_t v = 0; v < 70000; ++v) vs.push_back(v);
  for (const std::uint64_t v : vs) {
    const int b = rec::bucket_of(v);
    ASSERT_GE(b, 0);
    ASSERT_LT(b, rec::nbuckets);
    const rec::bounds r = rec::bounds_of(b);
    ASSERT_LE(r.lo, v) << v;
    ASSERT_GE(r.hi, v) << v;
    const std::uint64_t mid = rec::value_of(b);
    const std::uint64_t err = mid > v ? mid - v : v - mid;
    // err / v <= 1/128, without the division's rounding.
    ASSERT_LE(static_cast<long double>(err) * 128, static_cast<long double>(v)) << v;
  }
}

TEST(hist, buckets_tile_the_range) {
  EXPECT_EQ(rec::bounds_of(0).lo, 0u);
  for (int b = 0; b + 1 < rec::nbuckets; ++b)
    ASSERT_EQ(rec::bounds_of(b + 1).lo, rec::bounds_of(b).hi + 1) << b;
  EXPECT_EQ(rec::bounds_of(rec::nbuckets - 1).hi, top);
  struct {
    std::uint64_t v;
    int b;
    std::uint64_t lo, hi;
  } cases[] = {
      {0, 0, 0, 0},           {127, 127, 127, 127},   {128, 128, 128, 129},
      {129, 128, 128, 129},   {255, 191, 254, 255},   {256, 192, 256, 259},
      {top, rec::nbuckets - 1, top - ((std::uint64_t{1} << 57) - 1), top},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rec::bucket_of(c.v), c.b) << c.v;
    EXPECT_EQ(rec::bounds_of(c.b).lo, c.lo) << c.v;
    EXPECT_EQ(rec::bounds_of(c.b).hi, c.hi) << c.v;
  }
}

// The merge of two histograms is the histogram of all their values.
TEST(hist, merge_equals_histogram_of_all) {
  std::mt19937_64 g(11);
  rec::hist a, b, all;
  for (int i = 0; i < 5000; ++i) {
    const std::uint64_t v = g() % 10000000;
    (i % 3 ? a : b).add(v);
    all.add(v);
  }
  rec::hist m = a;
  m.merge(b);
  EXPECT_EQ(m.counts, all.counts);
  EXPECT_EQ(m.n, all.n);
  EXPECT_EQ(m.min, all.min);
  EXPECT_EQ(m.max, all.max);
  EXPECT_EQ(m.sum, all.sum);
  rec::hist empty;
  empty.merge(a);
  EXPECT_EQ(empty.min, a.min) << "an empty histogram takes the other's min";
  a.merge(rec::hist());
  EXPECT_EQ(a.n, 3333u) << "merging an empty one changes nothing";
}

TEST(hist, quantiles_of_known_distributions) {
  rec::hist exact;  // 1 to 100: every bucket exact
  for (std::uint64_t v = 1; v <= 100; ++v) exact.add(v);
  EXPECT_EQ(exact.quantile(0.5), 50u);
  EXPECT_EQ(exact.quantile(0.9), 90u);
  EXPECT_EQ(exact.quantile(0.99), 99u);
  EXPECT_EQ(exact.quantile(0.999), 100u);
  EXPECT_EQ(exact.quantile(0), 1u);
  EXPECT_EQ(exact.quantile(1), 100u);
  EXPECT_DOUBLE_EQ(exact.mean(), 50.5);

  rec::hist wide;  // 1 us to 1 s, uniform: within the bound of the exact rank
  for (std::uint64_t v = 1; v <= 1000000; ++v) wide.add(v * 1000);
  for (const double q : {0.5, 0.9, 0.99, 0.999, 0.9999}) {
    const double want = q * 1e9;
    EXPECT_NEAR(static_cast<double>(wide.quantile(q)), want, want / 128 + 1000) << q;
  }
  // A single slow value is the max and the top quantiles, exactly.
  rec::hist tail;
  for (int i = 0; i < 999; ++i) tail.add(100000);
  tail.add(123456789);
  EXPECT_EQ(tail.quantile(1), 123456789u);
  EXPECT_NEAR(static_cast<double>(tail.quantile(0.9999)), 123456789, 123456789 / 128.0);
  EXPECT_LE(tail.quantile(0.9999), 123456789u) << "never past the max";
  EXPECT_NEAR(static_cast<double>(tail.quantile(0.99)), 100000, 100000 / 128.0);
  EXPECT_EQ(rec::hist().quantile(0.5), 0u);
}

// Slots' sparse histograms add to the sparse form of the dense histogram
// of all their values, whichever buckets each holds, and their quantiles
// are the dense one's.
TEST(sparse, adds_exactly) {
  struct one {
    const char* what;
    std::vector<std::vector<std::uint64_t>> parts;  // the values of each slot
  };
  const std::vector<one> table = {
      {"none", {{}, {}}},
      {"one empty", {{5, 300, 70000}, {}}},
      {"the same buckets", {{1000, 1000, 1001}, {1000, 1001}}},
      {"apart", {{1, 2, 3}, {1 << 20, 1 << 30}}},
      {"interleaved", {{10, 1000, 100000}, {100, 10000, 1000000}, {10, 10000000000ull}}},
      {"the last buckets", {{~0ull, 1}, {~0ull - 1, 0}}},
  };
  for (const one& c : table) {
    rec::hist all;
    rec::sparse sum;
    std::uint64_t max = 0;
    for (const auto& vs : c.parts) {
      rec::hist h;
      for (const std::uint64_t v : vs) {
        h.add(v);
        all.add(v);
        max = std::max(max, v);
      }
      rec::add(sum, rec::sparse_of(h));
    }
    EXPECT_EQ(sum, rec::sparse_of(all)) << c.what;
    EXPECT_EQ(rec::total(sum), all.n) << c.what;
    for (const double q : {0.5, 0.99, 0.999, 1.0})
      EXPECT_EQ(rec::quantile(sum, q, max), all.n ? std::min(all.quantile(q), max) : 0) << c.what << " " << q;
  }
}

}  // namespace
