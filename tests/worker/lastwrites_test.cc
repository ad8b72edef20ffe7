#include "worker/lastwrites.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// Each block's last write is kept up to the bound; past it, new blocks
// are left untracked and the kept ones still follow their writes.
TEST(last_writes, bounded) {
  plm::last_writes few(3);
  EXPECT_TRUE(few.put(0, 10, 1));
  EXPECT_TRUE(few.put(1, 10, 2));  // the same block of another device
  EXPECT_TRUE(few.put(0, 11, 3));
  EXPECT_FALSE(few.put(0, 12, 4));
  EXPECT_TRUE(few.put(0, 10, 5));
  EXPECT_EQ(few.get(0, 10), 5u);
  EXPECT_EQ(few.get(1, 10), 2u);
  EXPECT_EQ(few.get(0, 11), 3u);
  EXPECT_EQ(few.get(0, 12), 0u);
  EXPECT_EQ(few.get(2, 10), 0u);

  // A huge range: the bound, and every kept block found again.
  plm::last_writes many(std::uint64_t{1} << 40);
  const std::size_t n = plm::last_writes::max_tracked;
  for (std::size_t i = 0; i < n; ++i)
    ASSERT_TRUE(many.put(static_cast<int>(i % 31), i * 977, static_cast<std::uint32_t>(i + 1)));
  EXPECT_FALSE(many.put(0, 1, 1));
  for (std::size_t i = 0; i < n; i += 101)
    EXPECT_EQ(many.get(static_cast<int>(i % 31), i * 977), i + 1);
}

}  // namespace
