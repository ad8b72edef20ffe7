#include "worker/fill.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

std::vector<std::byte> layout(std::uint64_t key, std::uint64_t off, std::size_t len) {
  std::vector<std::byte> v(len);
  plm::fill_layout(key, off, v.data(), len);
  return v;
}

// Written in chunks of any size from any offset, the layout is the same
// bytes: the file does not depend on how it was written.
TEST(fill_layout, depends_only_on_position) {
  const auto key = plm::layout_key(7);
  const auto whole = layout(key, 0, 1000);
  struct {
    std::uint64_t off;
    std::size_t len;
  } cases[] = {{0, 1}, {1, 7}, {3, 13}, {8, 8}, {999, 1}, {5, 995}, {0, 1000}};
  for (const auto& c : cases) {
    const auto part = layout(key, c.off, c.len);
    EXPECT_EQ(0, std::memcmp(part.data(), whole.data() + c.off, c.len)) << c.off << "+" << c.len;
  }
}

TEST(fill_layout, no_block_repeats_and_seeds_differ) {
  const std::size_t blk = 512;
  const auto data = layout(plm::layout_key(7), 0, blk * 4096);
  std::set<std::string> blocks;
  for (std::size_t i = 0; i < 4096; ++i)
    blocks.insert(std::string(reinterpret_cast<const char*>(data.data()) + i * blk, blk));
  EXPECT_EQ(blocks.size(), 4096u);
  // Not a run of zeros or a short cycle: every byte value shows up.
  std::set<std::byte> values(data.begin(), data.end());
  EXPECT_EQ(values.size(), 256u);
  EXPECT_NE(layout(plm::layout_key(7), 0, 64), layout(plm::layout_key(8), 0, 64));
  EXPECT_EQ(layout(plm::layout_key(7), 0, 64), layout(plm::layout_key(7), 0, 64));
}

TEST(stamp, marks_count_and_offset_in_what_the_block_holds) {
  struct {
    std::size_t len;
    std::uint64_t n, off;
    std::vector<int> want;  // the first bytes after stamping; the rest stay 0xee
  } cases[] = {
      {20, 0x0102, 0xa0b0c0, {2, 1, 0, 0, 0, 0, 0, 0, 0xc0, 0xb0, 0xa0, 0, 0, 0, 0, 0, 0xee}},
      {3, 0x030201, 99, {1, 2, 3}},
      {1, 0x1ff, 5, {0xff}},
  };
  for (const auto& c : cases) {
    std::vector<std::byte> buf(c.len + 1, std::byte{0xee});
    plm::stamp(buf.data(), c.len, c.n, c.off);
    for (std::size_t i = 0; i < c.want.size(); ++i)
      EXPECT_EQ(std::to_integer<int>(buf[i]), c.want[i]) << "len " << c.len << " byte " << i;
    EXPECT_EQ(std::to_integer<int>(buf[c.len]), 0xee) << "len " << c.len << ": past the block";
  }
}

TEST(fill_random, differs_per_key) {
  std::vector<std::byte> a(100), b(100);
  plm::fill_random(1, a.data(), a.size());
  plm::fill_random(2, b.data(), b.size());
  EXPECT_NE(a, b);
}

}  // namespace
