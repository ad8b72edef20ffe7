/*
 * Pins the wording and column layout of the text a sweep prints: its title, its table and the
 * lines that go under a row or under the whole table. The tests build sweep::count_row values by
 * hand, so no run is started and no file is read. Rows are often copied from one another and then
 * altered in a few fields, so a change to an early row reaches the later ones. Most expectations
 * compare whole strings, blanks and line ends included, so a column made wider in the printer
 * shows up as a failure here.
 */
#include "sweep/table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(table, golden) {
  // Times are in nanoseconds and print as milliseconds, so a mean of 187654.4 shows as 0.188 and a
  // begin_spread of 2345678 as 2.346. Spreads are fractions that print as percentages: 0.0123 and
  // 0.0124 both come out as 1.2%.
  sweep::count_row good;
  good.copies = 4;
  good.runs = good.good = 3;
  good.ops = 21231.42;
  good.ops_spread = 0.0123;
  good.kib = 84925.69;
  good.kib_spread = 0.0124;
  good.lat.mean = 187654.4;
  good.lat.p50 = 150123;
  good.lat.p99 = 1203999;
  good.lat.p999 = 2500600;
  good.lat.max = 13700000;
  good.begin_spread = 2345678;
  good.slowest = 4801.26;
  good.steady = sweep::steadiness::yes;
  good.cpu_us = 12.3456;
  good.read_ops = 9;  // reads alone: no line of their own
  good.read_lat.p50 = 1;
  sweep::count_row part = good;
  part.copies = 128;
  part.good = 2;
  // The number in each pair is the run's own, counted from 1, and prints as it stands in "run 2
  // failed"; it is not an index into the list.
  part.failed = {{2, "1 of 128 copies wrote no record"}};
  // With no good run the row stops after "0/2  failed" instead of printing zeros as if they had
  // been measured, and the reasons follow one to a line.
  sweep::count_row none;
  none.copies = 254;
  none.runs = 2;
  none.failed = {{1, "starting 254 copies took 3.412 s, longer than the 3 s start allowance"},
                 {2, "ravelor.exe was killed by signal 9"}};
  // The driver's figures where its clock went wrong, spelt alike everywhere.
  sweep::count_row odd = good;
  odd.copies = 1;
  odd.runs = odd.good = 1;
  // Infinities keep their sign and print as inf and -inf, while the NaNs below print as a dash;
  // the row must keep its column widths for both.
  odd.ops = HUGE_VAL;
  odd.ops_spread = std::nan("");
  odd.kib = -HUGE_VAL;
  odd.kib_spread = 0;
  odd.steady = sweep::steadiness::no;
  odd.cpu_us = std::nan("");
  sweep::count_row brief = good;
  brief.copies = 2;
  // A count too short to judge prints a dash under steady, so it cannot be taken for the "no" of
  // the row before.
  brief.steady = sweep::steadiness::too_short;
  // Reads and writes: their percentiles each, under the row's, beside
  // which the line of a failed run still comes.
  sweep::count_row mixed = part;
  // Copied from part, so it brings along 2/3 runs and the failed run's reason, which must come
  // after the reads and writes lines.
  mixed.copies = 8;
  // The 9 read_ops inherited from good now have writes beside them, and it takes both kinds for
  // the two extra lines to appear.
  mixed.write_ops = 3;
  // Filled by position: the first, third and fourth values print under p50, p99 and p99.9, so
  // 300600 shows as 0.301. Reordering the fields of this type would change what these two lines
  // mean without a compile error.
  mixed.read_lat = {100000, 0, 250000, 300600, 0, 0, 0};
  mixed.write_lat = {1000000, 0, 2000000, 12500400, 0, 0, 0};
  EXPECT_EQ(sweep::table_head() + sweep::table_row(good) + sweep::table_row(part) +
                sweep::table_row(none) + sweep::table_row(odd) + sweep::table_row(brief) +
                sweep::table_row(mixed),
            "copies  runs       ops/s  spread       KiB/s  spread   mean ms    p50 ms    p99 ms  "
            "p99.9 ms    max ms  begins ms  slowest ops/s steady  cpu us/op\n"
            "     4   3/3     21231.4    1.2%     84925.7    1.2%     0.188     0.150     1.204  "
            "   2.501    13.700      2.346         4801.3    yes     12.346\n"
            "   128   2/3     21231.4    1.2%     84925.7    1.2%     0.188     0.150     1.204  "
            "   2.501    13.700      2.346         4801.3    yes     12.346\n"
            "       run 2 failed: 1 of 128 copies wrote no record\n"
            "   254   0/2  failed\n"
            "       run 1 failed: starting 254 copies took 3.412 s, longer than the 3 s start "
            "allowance\n"
            "       run 2 failed: ravelor.exe was killed by signal 9\n"
            "     1   1/1         inf       -        -inf    0.0%     0.188     0.150     1.204  "
            "   2.501    13.700      2.346         4801.3     no          -\n"
            "     2   3/3     21231.4    1.2%     84925.7    1.2%     0.188     0.150     1.204  "
            "   2.501    13.700      2.346         4801.3      -     12.346\n"
            "     8   2/3     21231.4    1.2%     84925.7    1.2%     0.188     0.150     1.204  "
            "   2.501    13.700      2.346         4801.3    yes     12.346\n"
            "       reads                                                       0.100     0.250     0.301\n"
            "       writes                                                      1.000     2.000    12.500\n"
            "       run 2 failed: 1 of 128 copies wrote no record\n");
  EXPECT_EQ(sweep::title("node7", {"70", "100", "4096", "0", "25600", "7", "10000", "/s/x.img"}, 3),
            "ravelor-sweep 1.03 on node7: 70 100 4096 0 25600 7 10000 /s/x.img, 3 runs a count\n");
  // One run gives the singular "1 run a count".
  EXPECT_EQ(sweep::title("n", {"d"}, 1), "ravelor-sweep 1.03 on n: d, 1 run a count\n");
}

// Checked runs end their rows with the sectors checked and failed, under
// a head that has them; lines under the row count the unstamped sectors
// and untracked writes, where there were any.
TEST(table, checked_runs) {
  sweep::count_row c;
  c.copies = 2;
  c.runs = 2;
  c.good = 1;
  c.ops = c.kib = 1000;
  c.steady = sweep::steadiness::yes;
  // By position: checking is on, the sectors checked, 3 without a stamp, three kinds of failure,
  // and 5 untracked writes. The failed column is the sum of the three kinds, 1 + 0 + 1 = 2. The
  // twelve digits test that a large count still fits its column.
  c.verify = {true, 123456789012, 3, 1, 0, 1, 5};
  c.failed = {{2, "copy 12 failed: x: stale"}};
  sweep::count_row clean = c;
  clean.verify = {true, 8, 0, 0, 0, 0, 0};
  // The row still says 1/2 with this list empty, since that fraction comes from good and runs and
  // not from the reasons listed.
  clean.failed.clear();
  // The failed run's line belongs to table_row and so comes ahead of those from checks_line. The
  // clean row has neither unstamped sectors nor untracked writes, so its checks_line adds nothing.
  EXPECT_EQ(sweep::table_head(0, true) + sweep::table_row(c) + sweep::checks_line(c, 0) +
                sweep::table_row(clean) + sweep::checks_line(clean, 0),
            "copies  runs       ops/s  spread       KiB/s  spread   mean ms    p50 ms    p99 ms  "
            "p99.9 ms    max ms  begins ms  slowest ops/s steady  cpu us/op       checked  failed\n"
            "     2   1/2      1000.0    0.0%      1000.0    0.0%     0.000     0.000     0.000  "
            "   0.000     0.000      0.000            0.0    yes          -  123456789012       2\n"
            "       run 2 failed: copy 12 failed: x: stale\n"
            "       3 of the sectors read held no stamp (never written with one): their data could not be "
            "checked\n"
            "       5 writes went untracked (a copy's memory of its last writes was full): a write the device "
            "lost there could not show as stale\n"
            "     2   1/2      1000.0    0.0%      1000.0    0.0%     0.000     0.000     0.000  "
            "   0.000     0.000      0.000            0.0    yes          -             8       0\n");
  // With a host column the lines move right with the rows.
  EXPECT_EQ(sweep::checks_line(c, 5).rfind(std::string(13, ' ') + "3 of the sectors", 0), 0u);
  // Unchecked, neither the columns nor the lines.
  EXPECT_EQ(sweep::table_head(0), sweep::table_head());
  // The counts stay in the row, so the two checks below show that this flag alone hides them.
  c.verify.on = false;
  EXPECT_EQ(sweep::checks_line(c, 0), "");
  EXPECT_EQ(sweep::table_row(c).find("123456789012"), std::string::npos);
}

// The lines under a count's row and under the table that say what the
// runs' lengths and ends were, and what a ramp left empty.
TEST(lines, of_lengths_ends_and_ramps) {
  const std::int64_t s = 1000000000;
  sweep::count_row a, b;
  a.copies = 1;
  a.good = a.runs = 2;
  a.windows = {{1, 2 * s}, {2, 2 * s + s / 2}};      // 25% over: within
  b.copies = 8;
  b.good = b.runs = 2;
  // The limit itself is allowed: for 2 s asked, 2.5 s passes, and one nanosecond more is a miss
  // although it still prints as 2500.000 ms. On the short side the limit is 1.5 s, which the
  // second run misses by 1 ms.
  b.windows = {{1, 2 * s + s / 2 + 1}, {2, 3 * s / 2 - 1000000}};  // both past 25%
  b.ends_apart = 0.25;
  // The spread and window are the figures printed, 500 ms of 2000 ms, and agree with the share of
  // 0.25 set above.
  b.end_spread = s / 2;
  b.end_window = 2 * s;
  b.in_ramp = 1;
  a.ends_apart = 0.1;  // a tenth is not more than a tenth
  EXPECT_EQ(sweep::missed_line({a, b}, 2),
            "runs whose window missed the 2 s asked for by more than 25%: 8 copies run 1 (2500.000 ms), "
            "8 copies run 2 (1499.000 ms)\n");
  EXPECT_EQ(sweep::missed_line({a}, 2), "");
  // A length of 0 means none was asked for, so no window can miss it, not even those of b.
  EXPECT_EQ(sweep::missed_line({a, b}, 0), "");
  EXPECT_EQ(sweep::ends_line({a, b}),
            "the copies' ends were more than a tenth of a run apart at copy counts 8 (500.000 ms of a 2000.000 ms "
            "run): steady was judged only while every copy ran\n");
  EXPECT_EQ(sweep::ends_line({a}), "");
  EXPECT_EQ(sweep::in_ramp_line({a, b}, 5),
            "runs that ended within the 5 s ramp at copy counts 8 (1 of 2 runs): nothing was left after it, so "
            "their mean ms, max ms and steady are empty\n");
  EXPECT_EQ(sweep::in_ramp_line({a}, 5), "");
  // The last number is the pace of the final step carried to 2 s: 100000 iters in 0.9 s make
  // 222222.2, rounded up to 222223. It is passed in here, not worked out by warmup_line.
  EXPECT_EQ(sweep::warmup_line(2, {{1000, s / 100, ""}, {100000, 900 * s / 1000, ""}}, 1000, 222223),
            "       warm-up of 2 copies, not counted: 1000 iters in 10.000 ms, 100000 iters in 900.000 ms, so its "
            "first run took 222223 iters\n");
  // A step with a reason prints that reason in place of its time. As the iters chosen equal those
  // given, the ending changes to "the given 10 iters".
  EXPECT_EQ(sweep::warmup_line(1, {{10, 0, "copy 7 failed: full"}, {10, 0, "copy 8 failed: full"}}, 10, 10),
            "       warm-up of 1 copy, not counted: 10 iters failed: copy 7 failed: full, 10 iters failed: copy 8 "
            "failed: full, so its first run took the given 10 iters\n");
  // A matrix's cell line has no columns of checked sectors: a line says them.
  sweep::count_row v;
  v.verify.on = true;
  v.verify.checked = 4096;
  v.verify.corrupt = 2;
  EXPECT_EQ(sweep::checks_line(v, 0), "");
  v.cell = "0% reads, 0% random, 4 KiB";
  EXPECT_EQ(sweep::checks_line(v, 0), "       4096 sectors checked, 2 failed\n");
  // A matrix's counts are named with their cells.
  b.cell = "70% reads, 0% random, 4 KiB";
  b.steady = sweep::steadiness::no;
  EXPECT_EQ(sweep::missed_line({b}, 2),
            "runs whose window missed the 2 s asked for by more than 25%: 8 copies [70% reads, 0% random, 4 KiB] "
            "run 1 (2500.000 ms), 8 copies [70% reads, 0% random, 4 KiB] run 2 (1499.000 ms)\n");
  // The row has to qualify for all three lines at once, through its ends_apart, in_ramp and steady
  // values. The blanks around the searched text make sure the count stands directly before its
  // cell.
  for (const std::string& l : {sweep::ends_line({b}), sweep::in_ramp_line({b}, 5), sweep::unsteady_line({b})})
    EXPECT_NE(l.find(" 8 [70% reads, 0% random, 4 KiB] "), std::string::npos) << l;
}

// Under the table: where runs were buffered, which devices and why, and
// what became of the cache between the runs of a matrix.
TEST(lines, buffered_runs) {
  using b = rec::buffering;
  using c = sweep::cache_between;
  auto count = [](rec::transfers t) {
    sweep::count_row r;
    r.buffered = std::move(t);
    return r;
  };
  // The first count has no buffered device and must leave no trace in the line.
  const std::vector<sweep::count_row> one = {count({}), count({{"/mnt/f/img", b::no_direct}})};
  // Devices are grouped by reason over all counts: /a is met twice but named once, and /b joins it
  // ahead of /c, although /c is met first.
  const std::vector<sweep::count_row> three = {count({{"/a", b::no_direct}, {"/c", b::unaligned}}),
                                               count({{"/b", b::no_direct}, {"/a", b::no_direct}})};
  const std::string tail = " were buffered, not direct: their figures include the system's cache";
  struct {
    const std::vector<sweep::count_row>* rows;
    c between;
    std::string want;
  } cases[] = {
      {&one, c::kept, "runs on /mnt/f/img (the file system offers no direct I/O)" + tail + "\n"},
      {&one, c::dropped,
       "runs on /mnt/f/img (the file system offers no direct I/O)" + tail +
           "; each device's cached pages were dropped before each run, so that no run read what the one before "
           "it left in the cache\n"},
      {&one, c::cannot_drop,
       "runs on /mnt/f/img (the file system offers no direct I/O)" + tail +
           "; this system cannot drop a device's cached pages between runs, so a run may have read what the one "
           "before it left in the cache\n"},
      {&three, c::kept,
       "runs on /a and /b (the file system offers no direct I/O), and /c (blksz is not a multiple of its "
       "logical block size)" + tail + "\n"},
  };
  for (const auto& k : cases) EXPECT_EQ(sweep::buffered_line(*k.rows, k.between), k.want);
  // Without a buffered device there is no line at all, even where cached pages were dropped.
  EXPECT_EQ(sweep::buffered_line({count({}), count({})}, c::dropped), "");
}

}  // namespace

TEST(lines, the_slowest_and_fastest_host_by_name) {
  // A row given good = 0 still carries its ops, so the cases can show that such a figure is
  // ignored.
  auto row = [](double ops, int good = 1) {
    sweep::count_row r;
    r.copies = 2;
    r.runs = 1;
    r.good = good;
    r.ops = ops;
    return r;
  };
  const std::vector<std::string> two = {"host1", "host2"}, three = {"host1", "host2", "host3"};
  // These 13 blanks match the indent checks_line uses for the same host width: 7 without a host
  // column, plus the column's 5 and the blank after it.
  const std::string lead(5 + 1 + 6 + 1, ' ');  // under the host column (5) and the copies
  struct {
    std::vector<std::string> names;
    std::vector<sweep::count_row> rows;
    std::string want;
  } cases[] = {
      {two, {row(1000), row(250.5)}, lead + "slowest host host2 250.5 ops/s, fastest host1 1000.0 ops/s\n"},
      {two, {row(250.5), row(1000)}, lead + "slowest host host1 250.5 ops/s, fastest host2 1000.0 ops/s\n"},
      // A host with no good run is neither.
      {three, {row(900), row(5, 0), row(300)}, lead + "slowest host host3 300.0 ops/s, fastest host1 900.0 ops/s\n"},
      {two, {row(1, 0), row(2, 0)}, ""},
  };
  // Names and rows pair up by index. In the third case host2 has the lowest figure, 5, but no good
  // run, so host3 with 300 is the slowest; where no host has a good run the line is empty.
  for (const auto& c : cases) EXPECT_EQ(sweep::hosts_line(c.names, c.rows, 5), c.want);
}
