/*
 * Checks the path from what a user types to the runs of a matrix: sizes and percentages are
 * parsed, a region counted in one block size is recounted in another, the lists are crossed into
 * cells, and each round visits the cells in an order drawn from a seed. The parsing and checking
 * calls return a bool and fill a message, which the tables compare whole, so rewording a message
 * means changing it here too. The tests share no state and can run in any order.
 */
#include "sweep/matrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

// A suffix multiplies by a power of 1024 in either case, and leading zeros don't change the value.
// The top is 2^31 - 1 bytes: 2097151k is 2097151 x 1024 = 2147482624, which fits, while one KiB
// more is 2147483648 and is refused in the next test.
TEST(matrix, sizes_as_typed) {
  struct {
    const char* text;
    std::uint32_t bytes;
  } cases[] = {
      {"512", 512},       {"4k", 4096},         {"64K", 65536},       {"1m", 1048576}, {"1M", 1048576},
      {"1g", 1073741824}, {"1", 1},             {"2147483647", 2147483647u},          {"0004k", 4096},
      {"2097151k", 2147482624u},  // the largest in KiB the driver takes
  };
  for (const auto& c : cases) {
    std::uint32_t got = 0;
    std::string why;
    EXPECT_TRUE(sweep::parse_size(c.text, got, why)) << c.text << ": " << why;
    EXPECT_EQ(got, c.bytes) << c.text;
  }
}

// Three refusals are told apart: text that is no size, a size of zero, and a size over the limit.
// The text is quoted as typed, spaces included. 2g is 2 x 1073741824 = 2147483648, one byte too
// many. 18446744073709551617 is 2^64 + 1, which would come out as 1 if 64-bit arithmetic wrapped.
TEST(matrix, sizes_refused) {
  const std::string not_size = " is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB";
  const std::string zero = " is not a block size: a block is at least 1 byte";
  const std::string large = " is larger than the driver takes: a block size is at most 2147483647 bytes";
  struct {
    const char* text;
    std::string why;
  } cases[] = {
      {"", "''" + not_size},
      {"k", "'k'" + not_size},
      {"-4k", "'-4k'" + not_size},
      {"+4k", "'+4k'" + not_size},
      {" 4k", "' 4k'" + not_size},
      {"4k ", "'4k '" + not_size},
      {"4 k", "'4 k'" + not_size},
      {"4kb", "'4kb'" + not_size},
      {"4kk", "'4kk'" + not_size},
      {"4t", "'4t'" + not_size},
      {"4.5k", "'4.5k'" + not_size},
      {"0x10", "'0x10'" + not_size},
      {"0", "'0'" + zero},
      {"0k", "'0k'" + zero},
      {"2147483648", "'2147483648'" + large},
      {"2g", "'2g'" + large},
      {"2048m", "'2048m'" + large},
      {"2097152k", "'2097152k'" + large},
      // Digits past any 64-bit number, which must not wrap to a small one.
      {"18446744073709551617", "'18446744073709551617'" + large},
      {"18446744073709551616k", "'18446744073709551616k'" + large},
  };
  for (const auto& c : cases) {
    std::uint32_t got = 0;
    std::string why;
    EXPECT_FALSE(sweep::parse_size(c.text, got, why)) << c.text << " read as " << got;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

// The size must be a multiple of the sector, not merely as large: 6144 is one and a half sectors
// of 4096 and is refused, while 3072 is six of 512 and passes. A sector of 0 means unknown and
// accepts the size, so it must be handled before any division by it.
TEST(matrix, sizes_of_whole_sectors) {
  struct {
    std::uint32_t bs, sector;
    const char* why;
  } cases[] = {
      {4096, 4096, ""},
      {1048576, 4096, ""},
      {512, 512, ""},
      {3072, 512, ""},
      {3072, 0, ""},  // a file, or a device that tells none
      {3072, 4096, "block size 3072 is not a whole number of /dev/sdx's logical sectors of 4096 bytes, which "
                   "direct I/O needs"},
      {6144, 4096, "block size 6144 is not a whole number of /dev/sdx's logical sectors of 4096 bytes, which "
                   "direct I/O needs"},
      {512, 4096, "block size 512 is not a whole number of /dev/sdx's logical sectors of 4096 bytes, which "
                  "direct I/O needs"},
  };
  for (const auto& c : cases) {
    std::string why;
    // An empty expected message stands for success, so the table needs no separate flag.
    EXPECT_EQ(sweep::whole_sectors(c.bs, c.sector, "/dev/sdx", why), *c.why == 0) << c.bs;
    EXPECT_EQ(why, c.why) << c.bs;
  }
}

TEST(matrix, lists) {
  std::vector<std::uint32_t> sizes;
  std::vector<int> pcts;
  std::string why;
  EXPECT_TRUE(sweep::parse_sizes("4k,64k,1m", sizes, why)) << why;
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{4096, 65536, 1048576}));
  // The same vector is used again on purpose: a parse must replace what an earlier one left, not
  // append to it. The order typed is kept, not sorted.
  EXPECT_TRUE(sweep::parse_sizes("1m,512", sizes, why)) << why;
  EXPECT_EQ(sizes, (std::vector<std::uint32_t>{1048576, 512}));
  EXPECT_TRUE(sweep::parse_percents("100,0,70", "read percentage", pcts, why)) << why;
  EXPECT_EQ(pcts, (std::vector<int>{100, 0, 70}));
  EXPECT_TRUE(sweep::parse_percents("0", "random percentage", pcts, why)) << why;
  EXPECT_EQ(pcts, (std::vector<int>{0}));
}

// One bad item refuses the whole list, and an empty item between, before or after commas is bad
// too. Repeats are found by value, not spelling: 4096 after 4k is a repeat, and the message quotes
// the first spelling along with the bytes.
TEST(matrix, lists_refused) {
  struct {
    bool sizes;
    const char* text;
    const char* why;
  } cases[] = {
      {true, "", "'' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {true, "4k,,1m", "'' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {true, "4k,", "'' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {true, ",4k", "'' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {true, "4k,0", "'0' is not a block size: a block is at least 1 byte"},
      {true, "4k,4k", "'4k' is block size '4k' again (4096 bytes)"},
      {true, "4k,64k,4096", "'4096' is block size '4k' again (4096 bytes)"},
      {true, "1024k,1M", "'1M' is block size '1024k' again (1048576 bytes)"},
      {false, "", "'' is not a read percentage from 0 to 100"},
      {false, "0,,100", "'' is not a read percentage from 0 to 100"},
      {false, "101", "'101' is not a read percentage from 0 to 100"},
      {false, "70,1000", "'1000' is not a read percentage from 0 to 100"},
      {false, "-1", "'-1' is not a read percentage from 0 to 100"},
      {false, "+5", "'+5' is not a read percentage from 0 to 100"},
      {false, " 5", "' 5' is not a read percentage from 0 to 100"},
      {false, "50%", "'50%' is not a read percentage from 0 to 100"},
      {false, "0,70,0", "read percentage 0 is given twice"},
  };
  for (const auto& c : cases) {
    std::string why;
    bool ok = true;
    if (c.sizes) {
      std::vector<std::uint32_t> got;
      ok = sweep::parse_sizes(c.text, got, why);
    } else {
      std::vector<int> got;
      ok = sweep::parse_percents(c.text, "read percentage", got, why);
    }
    EXPECT_FALSE(ok) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

// The bytes covered stay the same while the block size changes: blocks 256 to 512 of 4096 bytes
// start at byte 1048576, which is block 16 of 65536, and end at block 32. In the last row the end
// is 2^30 x (2^33 - 1) = 2^63 - 2^30 bytes, or 2^54 - 2^21 blocks of 512.
TEST(matrix, same_bytes_at_every_size) {
  struct {
    std::uint32_t blksz;
    std::uint64_t begin, end;
    std::uint32_t bs;
    std::uint64_t want_begin, want_end;
  } cases[] = {
      {4096, 0, 25600, 4096, 0, 25600},
      {4096, 0, 25600, 512, 0, 204800},
      {4096, 0, 25600, 1048576, 0, 100},
      {4096, 256, 512, 65536, 16, 32},
      {512, 3, 9, 1536, 1, 3},
      // Regions up to the driver's last byte, 2^63 - 1, at other sizes
      // without a product wrapping.
      {1, 0, 9223372036854775807ull, 1, 0, 9223372036854775807ull},
      {1073741824, 0, 8589934591ull, 512, 0, 18014398507384832ull},
  };
  for (const auto& c : cases) {
    sweep::region r;
    std::string why;
    EXPECT_TRUE(sweep::region_of(c.blksz, c.begin, c.end, c.bs, r, why)) << c.bs << ": " << why;
    EXPECT_EQ(r.begin_blk, c.want_begin) << c.bs;
    EXPECT_EQ(r.end_blk, c.want_end) << c.bs;
  }
}

// Both ends must fall on a block boundary: in the second row only the begin, byte 4096, is off for
// 1 MiB blocks. In the overflow rows 2^52 x 4096 is 2^64, which would wrap to 0 in 64 bits and
// look like a small region, and 2^62 x 2 is exactly 2^63, the first end refused.
TEST(matrix, regions_refused) {
  struct {
    std::uint32_t blksz;
    std::uint64_t begin, end;
    std::uint32_t bs;
    const char* why;
  } cases[] = {
      {4096, 0, 25600, 3072,
       "blocks 0 to 25600 of 4096 bytes (bytes 0 to 104857600) are not whole blocks of block size 3072"},
      {4096, 1, 25600, 1048576,
       "blocks 1 to 25600 of 4096 bytes (bytes 4096 to 104857600) are not whole blocks of block size 1048576"},
      {4096, 0, 100, 1048576,
       "blocks 0 to 100 of 4096 bytes (bytes 0 to 409600) are not whole blocks of block size 1048576"},
      // Past 2^63 bytes, and so past 2^64 where multiplied by 4.
      {4096, 0, 4503599627370496ull, 4096,
       "blocks 0 to 4503599627370496 of 4096 bytes are not a region the driver takes, below byte 2^63"},
      {2, 0, 4611686018427387904ull, 4096,
       "blocks 0 to 4611686018427387904 of 2 bytes are not a region the driver takes, below byte 2^63"},
  };
  for (const auto& c : cases) {
    sweep::region r;
    std::string why;
    EXPECT_FALSE(sweep::region_of(c.blksz, c.begin, c.end, c.bs, r, why)) << c.bs;
    EXPECT_EQ(why, c.why) << c.bs;
  }
}

// The first list varies slowest and the last fastest, giving 2 x 1 x 2 x 2 = 8 cells. The
// comparison is by position, so the nesting order is part of what is checked.
TEST(matrix, every_combination) {
  const auto got = sweep::cells({0, 100}, {50}, {4096, 65536}, {1, 2});
  const std::vector<sweep::cell> want = {
      {0, 50, 4096, 1},   {0, 50, 4096, 2},   {0, 50, 65536, 1},   {0, 50, 65536, 2},
      {100, 50, 4096, 1}, {100, 50, 4096, 2}, {100, 50, 65536, 1}, {100, 50, 65536, 2},
  };
  EXPECT_EQ(got, want);
}

// The order of a round is what every host and platform draws from the
// seed: fixed here, so a change of generator is seen.
TEST(matrix, order_of_a_seed) {
  EXPECT_EQ(sweep::round_order(8, 7, 0), (std::vector<std::size_t>{5, 7, 2, 3, 4, 0, 6, 1}));
}

TEST(matrix, rounds_visit_every_cell_once) {
  struct {
    std::size_t n;
    std::uint32_t seed;
  } cases[] = {{0, 7}, {1, 7}, {2, 0}, {36, 7}, {36, 4294967295u}, {10000, 12345}};
  for (const auto& c : cases) {
    std::set<std::vector<std::size_t>> orders;
    for (int round = 0; round < 5; ++round) {
      const auto o = sweep::round_order(c.n, c.seed, round);
      // Asking again for the same round must give the same order, so it depends on the arguments
      // alone and not on earlier calls.
      EXPECT_EQ(o, sweep::round_order(c.n, c.seed, round)) << c.n;
      auto sorted = o;
      std::sort(sorted.begin(), sorted.end());
      std::vector<std::size_t> all(c.n);
      for (std::size_t i = 0; i < c.n; ++i) all[i] = i;
      // Sorted, the order must be exactly 0 to n - 1, which rules out a cell left out or visited
      // twice. For n = 0 both sides are empty.
      EXPECT_EQ(sorted, all) << c.n << " cells, round " << round;
      orders.insert(o);
    }
    // Rounds differ, and from the cells' own order, where there is room.
    if (c.n >= 36) {
      // Small matrices are exempt because they must repeat: two cells have only two orders for
      // five rounds.
      EXPECT_EQ(orders.size(), 5u) << c.n;
      std::vector<std::size_t> all(c.n);
      for (std::size_t i = 0; i < c.n; ++i) all[i] = i;
      EXPECT_EQ(orders.count(all), 0u) << c.n;
    }
  }
  EXPECT_NE(sweep::round_order(36, 7, 0), sweep::round_order(36, 8, 0));
}

// The limit itself, 10000, still passes, and an empty line means go ahead. The time shown counts
// only the seconds of the runs, hence "more than": 12000 x 30 s is 360000 s, or 100 h 0 min, and
// 10001 s is 2 h 46 min with the odd 41 s dropped.
TEST(matrix, runs_past_the_limit) {
  struct {
    std::uint64_t runs;
    std::int64_t seconds;
    bool yes;
    const char* line;
  } cases[] = {
      {10000, 0, false, ""},
      {10000, 60, false, ""},
      {10001, 0, true, ""},
      {10001, 0, false, "the matrix is 10001 runs; more than 10000 runs are started only with --yes"},
      {12000, 30, false,
       "the matrix is 12000 runs, of 30 s and a warm-up each: more than 100 h 0 min; more than 10000 runs are "
       "started only with --yes"},
      {10001, 1, false,
       "the matrix is 10001 runs, of 1 s and a warm-up each: more than 2 h 46 min; more than 10000 runs are "
       "started only with --yes"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::too_many(c.runs, c.seconds, c.yes), c.line) << c.runs;
  // Runs are cells times rounds: 36 x 3 here, and 10800 x 1000 = 10800000 below.
  EXPECT_EQ(sweep::runs(36, 3), 108u);
  EXPECT_EQ(sweep::too_many(sweep::runs(2 * 2 * 3 * 9 * 100, 1000), 0, false),
            "the matrix is 10800000 runs; more than 10000 runs are started only with --yes");
}
