#include "worker/ops.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

namespace {

rav::workload workload(int read_pct, int rand_pct, std::uint64_t begin, std::uint64_t end,
                     int ndevs) {
  rav::workload p;
  p.read_pct = read_pct;
  p.rand_pct = rand_pct;
  p.blksz = 4096;
  p.begin_blk = begin;
  p.end_blk = end;
  p.ndevs = ndevs;
  return p;
}

TEST(mulhi, is_the_high_half_of_the_product) {
  struct {
    std::uint64_t a, b, want;
  } cases[] = {
      {0, 12345, 0},
      {~0ull, 1, 0},
      {~0ull, 1000, 999},
      {1ull << 63, 1000, 500},
      {~0ull, ~0ull, ~0ull - 1},
      {0x123456789abcdef0, 0x0fedcba987654321, 0x0121fa00ad77d742},
  };
  for (const auto& c : cases) EXPECT_EQ(plm::mulhi(c.a, c.b), c.want) << c.a << " x " << c.b;
}

// The mix of reads and random blocks follows the percentages, each alone
// and together (a read is no likelier random than a write), every block
// lies in the range, and devices take turns.
TEST(ops, proportions_range_and_turns) {
  struct {
    int read_pct, rand_pct;
  } cases[] = {{0, 0}, {100, 100}, {70, 100}, {30, 50}, {50, 0}, {1, 99}};
  const int n = 200000;
  for (const auto& c : cases) {
    const auto p = workload(c.read_pct, c.rand_pct, 10, 74, 3);
    plm::ops g(p, plm::copy_key(7, 1234));
    int reads = 0;
    int jumps = 0;  // not the block after the device's previous one
    int read_jumps = 0;
    std::uint64_t prev[3] = {~0ull, ~0ull, ~0ull};
    for (int i = 0; i < n; ++i) {
      const plm::op o = g.next();
      ASSERT_EQ(o.dev, i % 3);
      ASSERT_GE(o.blk, 10u);
      ASSERT_LT(o.blk, 74u);
      reads += o.read;
      std::uint64_t& pr = prev[o.dev];
      if (pr != ~0ull && o.blk != (pr + 1 == 74 ? 10 : pr + 1)) {
        ++jumps;
        read_jumps += o.read;
      }
      pr = o.blk;
    }
    // Within 6 standard deviations; 0 and 100 are exact.
    const double want_reads = n * c.read_pct / 100.0;
    EXPECT_NEAR(reads, want_reads, 6 * std::sqrt(want_reads * (1 - c.read_pct / 100.0)) + 0.5)
        << c.read_pct << "/" << c.rand_pct;
    // A random draw lands on the next block 1 time in 64.
    const double want_jumps = n * c.rand_pct / 100.0 * 63 / 64;
    EXPECT_NEAR(jumps, want_jumps, 6 * std::sqrt(want_jumps) + 0.5)
        << c.read_pct << "/" << c.rand_pct;
    // Drawn apart, the two choices meet in the product of their odds.
    const double want_both = want_jumps * c.read_pct / 100.0;
    EXPECT_NEAR(read_jumps, want_both, 6 * std::sqrt(want_both) + 0.5)
        << c.read_pct << "/" << c.rand_pct << ": random reads";
  }
}

TEST(ops, random_blocks_cover_the_range_evenly) {
  const auto p = workload(50, 100, 1000, 1016, 1);
  plm::ops g(p, plm::copy_key(1, 1));
  std::vector<int> hits(16);
  for (int i = 0; i < 160000; ++i) ++hits[static_cast<std::size_t>(g.next().blk - 1000)];
  for (int h : hits) EXPECT_NEAR(h, 10000, 600);
}

TEST(ops, sequential_wraps_within_a_one_block_range) {
  const auto p = workload(0, 0, 5, 6, 2);
  plm::ops g(p, plm::copy_key(1, 1));
  for (int i = 0; i < 10; ++i) EXPECT_EQ(g.next().blk, 5u);
}

TEST(ops, replays_for_a_key_and_differs_between_keys) {
  const auto p = workload(50, 100, 0, 1u << 30, 1);
  auto run = [&](std::uint32_t seed, std::uint64_t salt) {
    plm::ops g(p, plm::copy_key(seed, salt));
    std::vector<std::uint64_t> blks;
    for (int i = 0; i < 64; ++i) blks.push_back(g.next().blk);
    return blks;
  };
  EXPECT_EQ(run(7, 100), run(7, 100));
  EXPECT_NE(run(7, 100), run(7, 101));  // two copies of one run
  EXPECT_NE(run(7, 100), run(8, 100));
}

TEST(ops, sequential_streams_start_apart) {
  // Copies with the same seed must not walk the same blocks in step.
  const auto p = workload(100, 0, 0, 1u << 20, 1);
  std::set<std::uint64_t> firsts;
  for (std::uint64_t pid = 1000; pid < 1010; ++pid) firsts.insert(plm::ops(p, plm::copy_key(7, pid)).next().blk);
  EXPECT_EQ(firsts.size(), 10u);
}

}  // namespace
