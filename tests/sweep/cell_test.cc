#include "sweep/cell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "sweep/opts.h"

namespace {

sweep::plan of(std::vector<std::string> args) {
  for (const char* a : {"70", "100", "4k", "0", "256", "7", "100", "d"}) args.push_back(a);
  const sweep::parsed r = sweep::parse(args);
  EXPECT_EQ(r.what, sweep::outcome::run) << r.error;
  return r.p;
}

// Each cell's workload covers the bytes the given range does, in blocks of
// its own size; a field without a list keeps the given value.
TEST(cell, workloads_over_the_same_bytes) {
  const sweep::plan p = of({"--bs", "512,4k,1m", "--read", "0,100", "-c", "1,2"});
  const std::vector<sweep::cell> cells = sweep::cells_of(p);
  ASSERT_EQ(cells.size(), 2u * 3u * 2u);
  const struct {
    std::size_t at;
    const char* read;
    const char* rand;
    const char* blksz;
    const char* begin;
    const char* end;
  } want[] = {
      {0, "0", "100", "512", "0", "2048"},
      {2, "0", "100", "4096", "0", "256"},
      {4, "0", "100", "1048576", "0", "1"},
      {11, "100", "100", "1048576", "0", "1"},
  };
  for (const auto& w : want) {
    const rav::given g = sweep::workload_of(p, cells[w.at]);
    EXPECT_EQ(g.text[0], w.read) << w.at;
    EXPECT_EQ(g.text[1], w.rand) << w.at;
    EXPECT_EQ(g.text[2], w.blksz) << w.at;
    EXPECT_EQ(g.text[3], w.begin) << w.at;
    EXPECT_EQ(g.text[4], w.end) << w.at;
    EXPECT_EQ(g.w.begin_blk * g.w.blksz, 0u);
    EXPECT_EQ(g.w.end_blk * g.w.blksz, 256u * 4096u) << w.at;
    EXPECT_EQ(g.text[5], "7");
    EXPECT_EQ(g.text[6], "100");
  }
}

// A plain sweep runs a count's repeats together, its warm-up first; a
// matrix visits every cell once a round, each round in its own order, the
// warm-up before a cell's first run only.
TEST(cell, schedules) {
  using v = std::vector<sweep::visit>;
  sweep::plan plain = of({"-c", "1,2", "-r", "2"});
  EXPECT_EQ(sweep::schedule(plain, 2), (v{{0, 1}, {0, 2}, {1, 1}, {1, 2}}));
  plain.seconds = 5;
  EXPECT_EQ(sweep::schedule(plain, 2), (v{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {1, 2}}));

  for (const std::int64_t secs : {0, 5}) {
    sweep::plan m = of({"--bs", "4k,64k", "--read", "0,50,100", "-c", "1,2", "-r", "3"});
    m.seconds = secs;
    const std::size_t n = sweep::cells_of(m).size();
    const v s = sweep::schedule(m, n);
    std::vector<std::vector<std::size_t>> rounds(3);
    std::vector<int> warm(n, 0);
    for (const sweep::visit& x : s) {
      if (x.repeat == 0) {
        // Before the cell's first run, nothing of it run yet.
        EXPECT_TRUE(rounds[0].end() == std::find(rounds[0].begin(), rounds[0].end(), x.cell));
        ++warm[x.cell];
        continue;
      }
      rounds[static_cast<std::size_t>(x.repeat - 1)].push_back(x.cell);
      // Rounds one after another.
      for (int r = x.repeat; r < 3; ++r) EXPECT_TRUE(rounds[static_cast<std::size_t>(r)].empty());
    }
    for (int w : warm) EXPECT_EQ(w, secs > 0 ? 1 : 0);
    std::set<std::vector<std::size_t>> orders;
    for (const auto& r : rounds) {
      EXPECT_EQ(std::set<std::size_t>(r.begin(), r.end()).size(), n);
      ASSERT_EQ(r.size(), n);
      orders.insert(r);
      EXPECT_EQ(r, sweep::round_order(n, 7, static_cast<int>(&r - &rounds[0]) + 1));
    }
    EXPECT_EQ(orders.size(), 3u);
  }
}

TEST(cell, matrix_line) {
  sweep::plan m = of({"--bs", "4k,64k", "--read", "0,100", "-c", "1,2,4", "-r", "3"});
  EXPECT_EQ(sweep::matrix_line(m, 12, -1),
            "a matrix of 2 read mixes x 1 random share x 2 block sizes x 3 counts: 12 cells of 3 runs, "
            "each round of them in an order shuffled from seed 7\n");
  EXPECT_EQ(sweep::matrix_line(m, 12, 3725),
            "a matrix of 2 read mixes x 1 random share x 2 block sizes x 3 counts: 12 cells of 3 runs, "
            "each round of them in an order shuffled from seed 7; about 1:02:05 in all, with each cell's "
            "warm-up and every run's start\n");
  EXPECT_EQ(sweep::cell_words({70, 0, 65536, 4}), "70% reads, 0% random, 64 KiB");
}

}  // namespace
