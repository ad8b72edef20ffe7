#include "sweep/grid.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/golden.h"
#include "sweep/saturation.h"

namespace {

// A cell whose `good` of `runs` runs were good: ops/s, KiB/s and p99 (ns).
sweep::tallied made(int read, int rand, std::uint32_t bs, int copies, double ops, double kib, std::int64_t p99,
                    int good = 2, int runs = 2) {
  sweep::tallied t;
  t.at = {read, rand, bs, copies};
  t.c.copies = copies;
  t.c.runs = runs;
  t.c.good = good;
  t.c.ops = ops;
  t.c.kib = kib;
  t.c.lat.p99 = p99;
  for (int r = good + 1; r <= runs; ++r) t.c.failed.push_back({r, "ravelor.exe was killed by signal 9"});
  return t;
}

// Reads then writes, a random share, 4 KiB and 1 MiB blocks, 1 to 4
// copies, in the order the runs ended (a shuffled one): at 4 copies of
// 1 MiB writes every run failed, one of 2 copies of 4 KiB reads did, and
// 4 copies of 4 KiB writes never ran (the sweep was stopped).
const std::vector<int> reads = {100, 0}, rands = {100}, copies = {1, 2, 4};
const std::vector<std::uint32_t> sizes = {4096, 1048576};
const std::vector<sweep::tallied> cells = {
    made(0, 100, 1048576, 4, 0, 0, 0, 0, 2),
    made(100, 100, 4096, 1, 9876.5, 39506, 180600),
    made(0, 100, 4096, 1, 4321.3, 17285, 1250000),
    made(100, 100, 1048576, 2, 410.2, 420044.8, 9800000),
    made(100, 100, 4096, 4, 61234.9, 244939.6, 402000),
    made(0, 100, 1048576, 1, 150.5, 154112, 12000400),
    made(100, 100, 1048576, 1, 230.7, 236236.8, 5400000),
    made(0, 100, 4096, 2, 8100, 32400, 1900000),
    made(100, 100, 4096, 2, 18400.3, 73601.2, 250000, 1, 2),
    made(100, 100, 1048576, 4, 415, 424960, 19250000),
    made(0, 100, 1048576, 2, 151, 154624, 25000000),
};

TEST(grid, tables_golden) {
  expect_golden(sweep::grid_tables(reads, rands, sizes, copies, cells, 0), std::string(GOLDEN_DIR) + "/grid.txt");
}

TEST(grid, compact_golden) {
  expect_golden(sweep::grid_tables(reads, rands, sizes, copies, cells, 40),
                std::string(GOLDEN_DIR) + "/grid_compact.txt");
}

// The tables where they fit the terminal to its last column (their
// headings and notes, which wrap, aside), the lines of the cells where
// they are one column wider.
TEST(grid, fits_width) {
  const std::string tables = sweep::grid_tables(reads, rands, sizes, copies, cells, 0);
  std::size_t widest = 0;
  for (std::size_t at = 0, nl; (nl = tables.find('\n', at)) != std::string::npos; at = nl + 1)
    if (tables.substr(at, nl - at).find(':') == std::string::npos) widest = std::max(widest, nl - at);
  const std::string lines = sweep::grid_tables(reads, rands, sizes, copies, cells, 1);
  EXPECT_EQ(lines.rfind(sweep::cell_head(), 0), 0u);
  EXPECT_EQ(sweep::grid_tables(reads, rands, sizes, copies, cells, static_cast<int>(widest)), tables);
  EXPECT_EQ(sweep::grid_tables(reads, rands, sizes, copies, cells, static_cast<int>(widest) - 1), lines);
  EXPECT_EQ(sweep::grid_tables(reads, rands, sizes, copies, cells, 200), tables);
}

TEST(grid, cell_row) {
  const sweep::tallied bad = made(70, 0, 512, 254, 0, 0, 0, 0, 1);
  EXPECT_EQ(sweep::cell_head() + sweep::cell_row(cells[1]) + sweep::cell_row(cells[8]) + sweep::cell_row(bad),
            "reads random      block copies  runs       ops/s      MiB/s    p99 ms\n"
            " 100%   100%      4 KiB      1   2/2      9876.5       38.6     0.181\n"
            " 100%   100%      4 KiB      2   1/2     18400.3       71.9     0.250\n"
            "      run 2 failed: ravelor.exe was killed by signal 9\n"
            "  70%     0%  512 bytes    254   0/1      failed\n"
            "      run 1 failed: ravelor.exe was killed by signal 9\n");
}

// Saturation as a plain sweep judges it, for each workload of the matrix.
TEST(grid, saturation) {
  // 4 KiB: flat from 2 copies; 1 MiB: still growing; 64 KiB: its 2
  // copies failed, so no count is twice another.
  const std::vector<std::uint32_t> three = {4096, 65536, 1048576};
  const std::vector<sweep::tallied> run = {
      made(70, 100, 4096, 1, 1000, 4000, 1000000),    made(70, 100, 4096, 2, 1900, 7600, 1500000),
      made(70, 100, 4096, 4, 2000, 8000, 3000000),    made(70, 100, 1048576, 1, 100, 102400, 9000000),
      made(70, 100, 1048576, 2, 180, 184320, 9500000), made(70, 100, 1048576, 4, 330, 337920, 9900000),
      made(70, 100, 65536, 1, 500, 32000, 2000000),   made(70, 100, 65536, 2, 0, 0, 0, 0, 2),
  };
  EXPECT_EQ(sweep::grid_saturation({70}, {100}, three, {1, 2, 4}, run),
            "70% reads, 100% random, 4 KiB: saturates at 2 copies: 1900.0 ops/s, p99 1.500 ms\n"
            "70% reads, 100% random, 64 KiB: saturation not known: no count with good runs is twice "
            "another or more\n"
            "70% reads, 100% random, 1 MiB: does not saturate by 4 copies: doubling the copies still adds "
            "10% or more to ops/s\n");
  // One count a workload: nothing to judge, nothing said.
  EXPECT_EQ(sweep::grid_saturation({70}, {100}, three, {4}, run), "");
  // One workload is a plain sweep: its line as ever, whatever its counts.
  const std::vector<sweep::tallied> one(run.begin(), run.begin() + 3);
  for (const std::vector<int>& n : {std::vector<int>{1, 2, 4}, std::vector<int>{2}}) {
    std::vector<sweep::count_row> rows;
    for (const sweep::tallied& t : one)
      for (const int c : n)
        if (t.at.copies == c) rows.push_back(t.c);
    EXPECT_EQ(sweep::grid_saturation({70}, {100}, {4096}, n, one), sweep::saturation_line(rows));
  }
}

}  // namespace
