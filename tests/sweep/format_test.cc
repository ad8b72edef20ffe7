#include "sweep/format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "record/json.h"
#include "record/record.h"
#include "sweep/series.h"

namespace {

using strings = std::vector<std::string>;

TEST(utc, civil_dates) {
  struct {
    std::int64_t ns;
    const char* want;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {999999999, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400LL * 1000000000, "2000-02-29T00:00:00Z"},
      {951868799LL * 1000000000, "2000-02-29T23:59:59Z"},
      {1700000000LL * 1000000000 + 999999999, "2023-11-14T22:13:20Z"},
      {4102444800LL * 1000000000, "2100-01-01T00:00:00Z"},
      {4107542400LL * 1000000000, "2100-03-01T00:00:00Z"},  // 2100 is no leap year
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::utc(c.ns), c.want) << c.ns;
}

TEST(table, golden) {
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
  part.failed = {{2, "1 of 128 copies wrote no record"}};
  sweep::count_row none;
  none.copies = 254;
  none.runs = 2;
  none.failed = {{1, "starting 254 copies took 3.412 s, longer than the 3 s start allowance"},
                 {2, "ravelor.exe was killed by signal 9"}};
  // The driver's figures where its clock went wrong, spelt alike everywhere.
  sweep::count_row odd = good;
  odd.copies = 1;
  odd.runs = odd.good = 1;
  odd.ops = HUGE_VAL;
  odd.ops_spread = std::nan("");
  odd.kib = -HUGE_VAL;
  odd.kib_spread = 0;
  odd.steady = sweep::steadiness::no;
  odd.cpu_us = std::nan("");
  sweep::count_row brief = good;
  brief.copies = 2;
  brief.steady = sweep::steadiness::too_short;
  // Reads and writes: their percentiles each, under the row's, beside
  // which the line of a failed run still comes.
  sweep::count_row mixed = part;
  mixed.copies = 8;
  mixed.write_ops = 3;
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
  c.verify = {true, 123456789012, 3, 1, 0, 1, 5};
  c.failed = {{2, "copy 12 failed: x: stale"}};
  sweep::count_row clean = c;
  clean.verify = {true, 8, 0, 0, 0, 0, 0};
  clean.failed.clear();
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
  c.verify.on = false;
  EXPECT_EQ(sweep::checks_line(c, 0), "");
  EXPECT_EQ(sweep::table_row(c).find("123456789012"), std::string::npos);
}

// A good run of 2 copies: reads of 100 and 300 us, writes of 1 ms, begun
// 250 us apart.
sweep::run_result good_run() {
  rec::record a, b;
  for (rec::record* r : {&a, &b}) {
    r->host = "node7";
    r->ok = true;
    r->read.ops = 2;
    r->read.bytes = 8192;
    r->read.lat.add(100000);
    r->read.lat.add(300000);
    r->write.ops = 1;
    r->write.bytes = 4096;
    r->write.lat.add(1000000);
  }
  a.clock = {0, 3000000000, 3001400000};
  b.clock = {0, 3000250000, 3002250000};
  sweep::run_result r;
  r.copies = 2;
  r.repeat = 1;
  r.time_ns = 1700000000LL * 1000000000;
  r.host = "node7";
  r.args = {"70", "100", "4096", "0", "25600", "7", "3", "/s/x.img", "/s/y \"2\".img"};
  r.ok = true;
  r.figs = {{{0.5, "0.500"}, {4000, "4000.000"}, {16000, "16000.000"}}};
  r.sum = rec::summarize({a, b});
  // 3 ms of CPU time for the 6 operations; a slot each of 1 ms, from
  // their begins.
  r.cpu_ns = 3000000;
  for (rec::record* c : {&a, &b}) {
    c->slot_ns = 1000000;
    c->slots = {{2, 1, 12288, 1400000, 1000000}};
  }
  r.line = sweep::timeline_of({a, b}, false);
  r.asked = {3, 0, 0};
  return r;
}

sweep::run_result failed_run() {
  sweep::run_result r = good_run();
  r.repeat = 2;
  r.ok = false;
  r.why = "1 of 2 copies of plomet.exe failed; copy 12 failed: x, \"y\"";
  return r;
}

// The same columns whatever the options: a feature that was off leaves
// its own empty.
TEST(csv, golden) {
  sweep::run_result comma = good_run();
  comma.args[5] = "rec,lat=1:2";
  EXPECT_EQ(sweep::csv_head(),
            "time,host,version,read_pct,rand_pct,blksz,begin_blk,end_blk,seed,iters,devices,"
            "copies,repeat,ms_per_op,ops_per_sec,kib_per_sec,lat_mean_ms,lat_p50_ms,lat_p90_ms,"
            "lat_p99_ms,lat_p999_ms,lat_p9999_ms,lat_max_ms,begin_spread_ms,"
            "slowest_ops_per_sec,fastest_ops_per_sec,status,error,steady,cpu_us_per_op,"
            "read_lat_p50_ms,read_lat_p90_ms,read_lat_p99_ms,read_lat_p999_ms,read_lat_p9999_ms,"
            "write_lat_p50_ms,write_lat_p90_ms,write_lat_p99_ms,write_lat_p999_ms,write_lat_p9999_ms,"
            "verify_checked,verify_unstamped,verify_corrupt,verify_misplaced,verify_stale,verify_untracked,"
            "given_iters,given_seconds,given_ramp\n");
  // Per copy: 3 operations in 1.4 and 2 ms. Percentiles are bucket
  // midpoints kept within min and max: the median, 300 us, is in [299008,
  // 303103]; the top ones, 1 ms, in [999424, 1007615], above the max.
  EXPECT_EQ(sweep::csv_row(good_run()),
            "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,3,\"/s/x.img /s/y \"\"2\"\".img\",2,1,"
            "0.500,4000.000,16000.000,0.466667,0.301055,1.000000,1.000000,1.000000,1.000000,"
            "1.000000,0.250000,1500.000,2142.857,ok,,-,500.000,"
            "0.100000,0.300000,0.300000,0.300000,0.300000,1.000000,1.000000,1.000000,1.000000,1.000000,"
            ",,,,,,3,,\n");
  EXPECT_EQ(sweep::csv_row(failed_run()),
            "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,3,\"/s/x.img /s/y \"\"2\"\".img\",2,2,"
            ",,,,,,,,,,,,,failed,\"1 of 2 copies of plomet.exe failed; copy 12 failed: x, "
            "\"\"y\"\"\",,,,,,,,,,,,,,,,,,,3,,\n");
  EXPECT_EQ(sweep::csv_row(comma).rfind(
                "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,\"rec,lat=1:2\",3,", 0),
            0u);
  // A run of a time-based sweep: the iters it did, and what was asked,
  // which every run of its workload shares.
  sweep::run_result timed = good_run();
  timed.args[6] = "48211";
  timed.asked = {1000, 10, 2};
  const std::string t = sweep::csv_row(timed);
  EXPECT_EQ(t.rfind("2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,48211,", 0), 0u) << t;
  EXPECT_EQ(t.substr(t.size() - 17), ",,,,,,,1000,10,2\n") << t;
  // Checked runs fill their six, a failed one's too.
  sweep::run_result checked = good_run();
  checked.verify = {true, 48, 2, 0, 0, 0, 9};
  sweep::run_result bad = failed_run();
  bad.verify = {true, 40, 0, 0, 1, 0, 0};
  sweep::run_result unread = failed_run();
  unread.verify = {true};
  const auto with = [](const sweep::run_result& r, const std::string& six) {
    const std::string row = sweep::csv_row(r), tail = ",,,,,,,3,,\n";
    EXPECT_EQ(row.substr(row.size() - tail.size()), tail);
    return row.substr(0, row.size() - tail.size()) + "," + six + ",3,,\n";
  };
  EXPECT_EQ(sweep::csv_row(checked), with(good_run(), "48,2,0,0,0,9"));
  EXPECT_EQ(sweep::csv_row(bad), with(failed_run(), "40,0,0,1,0,0"));
  EXPECT_EQ(sweep::csv_row(unread), with(failed_run(), "0,0,0,0,0,0"));
  // As many fields in every row as in the header.
  for (const sweep::run_result& r : {good_run(), failed_run(), timed, checked, bad}) {
    const std::string row = sweep::csv_row(r);
    std::size_t fields = 1;
    bool quoted = false;
    for (const char c : row) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++fields;
    }
    EXPECT_EQ(fields, 49u) << row;
  }
}

// Checked runs' JSON lines end with their counts, a failed run's too;
// others have none.
TEST(json, checked_runs) {
  sweep::run_result good = good_run();
  good.verify = {true, 48, 2, 0, 0, 0, 9};
  sweep::run_result failed = failed_run();
  failed.verify = {true, 40, 0, 0, 1, 0, 0};
  const std::string tail = ",\"verify\":{\"checked\":48,\"unstamped\":2,\"corrupt\":0,\"misplaced\":0,"
                           "\"stale\":0,\"untracked\":9}}\n";
  const std::string j = sweep::json_row(good), plain = sweep::json_row(good_run());
  EXPECT_EQ(j, plain.substr(0, plain.size() - 2) + tail);
  const std::string f = sweep::json_row(failed);
  EXPECT_NE(f.find("\"series\":null,\"verify\":{\"checked\":40,\"unstamped\":0,\"corrupt\":0,\"misplaced\":1,"),
            std::string::npos)
      << f;
  EXPECT_EQ(plain.find("verify"), std::string::npos);
}

// What users typed or the system named never reaches a spreadsheet as a
// formula: a field that begins with = + - @, a tab or a carriage return
// gets a single quote in front, and is quoted as CSV requires. The JSON
// keeps the text exact.
TEST(csv, free_text_is_never_a_formula) {
  struct {
    const char* host;
    const char* dev;
    const char* why;
    const char* want[3];  // host, devices and error as written
  } cases[] = {
      {"=cmd|' /C calc'!A0", "/s/x.img", "x", {"'=cmd|' /C calc'!A0", "/s/x.img", "x"}},
      {"node7", "@SUM(1)", "+1 of 2 copies", {"node7", "'@SUM(1)", "'+1 of 2 copies"}},
      {"-2+3", "=HYPERLINK(\"http://x\",\"y\")", "-",
       {"'-2+3", "\"'=HYPERLINK(\"\"http://x\"\",\"\"y\"\")\"", "'-"}},
      {"\tnode7", "\r/s/x.img", "=1,2", {"'\tnode7", "\"'\r/s/x.img\"", "\"'=1,2\""}},
      // Only the first character counts.
      {"a=b", "/s/-x.img", "x @y", {"a=b", "/s/-x.img", "x @y"}},
      {"", "", "", {"", "", ""}},
  };
  for (const auto& c : cases) {
    sweep::run_result r = failed_run();
    r.host = c.host;
    r.args.resize(8);
    r.args[7] = c.dev;
    r.why = c.why;
    EXPECT_EQ(sweep::csv_row(r), "2023-11-14T22:13:20Z," + std::string(c.want[0]) +
                                     ",1.03,70,100,4096,0,25600,7,3," + c.want[1] +
                                     ",2,2,,,,,,,,,,,,,,failed," + c.want[2] + ",,,,,,,,,,,,,,,,,,,3,,\n")
        << c.host;
    const std::string j = sweep::json_row(r);
    for (const char* t : {c.host, c.dev, c.why})
      EXPECT_NE(j.find(rec::json::quote(t)), std::string::npos) << j;
  }
}

TEST(json, golden) {
  EXPECT_EQ(
      sweep::json_row(good_run()),
      "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":\"2023-11-14T22:13:20Z\",\"host\":\"node7\","
      "\"ravelor_version\":\"1.03\","
      "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"/s/x.img\",\"/s/y \\\"2\\\".img\"],"
      "\"workload\":{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,"
      "\"seed\":7,\"iters\":3,\"devices\":[\"/s/x.img\",\"/s/y \\\"2\\\".img\"]},"
      "\"given\":{\"iters\":3,\"seconds\":null,\"ramp\":null},\"hosts\":null,"
      "\"copies\":2,\"repeat\":1,\"status\":\"ok\",\"error\":\"\","
      "\"driver\":{\"ms_per_op\":0.500,\"ops_per_sec\":4000.000,\"kib_per_sec\":16000.000},"
      "\"latency_ms\":{\"mean\":0.466667,\"p50\":0.301055,\"p90\":1.000000,\"p99\":1.000000,"
      "\"p999\":1.000000,\"p9999\":1.000000,\"max\":1.000000},"
      "\"begin_spread_ms\":0.250000,\"end_spread_ms\":0.850000,\"window_ms\":2.250000,"
      "\"copy_ops_per_sec\":{\"slowest\":1500.000,\"median\":1821.429,\"fastest\":2142.857},"
      "\"read\":{\"ops\":4,\"bytes\":16384,\"errors\":0,\"latency_ns\":{\"count\":4,\"min\":100000,"
      "\"max\":300000,\"sum\":800000,\"sub_buckets\":64,\"buckets\":[[99328,2],[299008,2]]}},"
      "\"write\":{\"ops\":2,\"bytes\":8192,\"errors\":0,\"latency_ns\":{\"count\":2,\"min\":1000000,"
      "\"max\":1000000,\"sum\":2000000,\"sub_buckets\":64,\"buckets\":[[999424,2]]}},"
      "\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":500.000,"
      "\"series\":{\"slot_ms\":1.000000,\"whole\":2,\"ops_per_sec\":[5250.000,750.000]}}\n");
  EXPECT_EQ(sweep::json_row(failed_run()),
            "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":\"2023-11-14T22:13:20Z\","
            "\"host\":\"node7\",\"ravelor_version\":\"1.03\","
            "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"/s/x.img\",\"/s/y "
            "\\\"2\\\".img\"],\"workload\":{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,"
            "\"end_blk\":25600,\"seed\":7,\"iters\":3,\"devices\":[\"/s/x.img\",\"/s/y \\\"2\\\".img\"]},"
            "\"given\":{\"iters\":3,\"seconds\":null,\"ramp\":null},\"hosts\":null,\"copies\":2,\"repeat\":2,\"status\":\"failed\","
            "\"error\":\"1 of 2 copies of plomet.exe failed; copy 12 failed: x, \\\"y\\\"\","
            "\"driver\":null,\"latency_ms\":null,\"begin_spread_ms\":null,\"end_spread_ms\":null,"
            "\"window_ms\":null,\"copy_ops_per_sec\":null,\"read\":null,\"write\":null,"
            "\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":null,\"series\":null}\n");
  // What a time-based sweep asked, beside the workload the run did.
  sweep::run_result timed = good_run();
  timed.args[6] = "48211";
  timed.asked = {1000, 10, 2};
  const std::string t = sweep::json_row(timed);
  EXPECT_NE(t.find("\"seed\":7,\"iters\":48211,\"devices\""), std::string::npos) << t;
  EXPECT_NE(t.find(",\"given\":{\"iters\":1000,\"seconds\":10,\"ramp\":2},"), std::string::npos) << t;
  // A ramp that left every operation out leaves no mean, which JSON has
  // no number for.
  sweep::run_result all_ramp = good_run();
  all_ramp.ramp_left_out = true;
  all_ramp.lat_mean_ns = std::nan("");
  EXPECT_NE(sweep::json_row(all_ramp).find("\"latency_ms\":{\"mean\":null,"), std::string::npos);
  // JSON has no infinity: a figure the driver printed as inf is null.
  sweep::run_result odd = good_run();
  odd.figs[1] = {HUGE_VAL, "inf"};
  const std::string s = sweep::json_row(odd);
  EXPECT_NE(s.find("\"ops_per_sec\":null,"), std::string::npos) << s;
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
  b.windows = {{1, 2 * s + s / 2 + 1}, {2, 3 * s / 2 - 1000000}};  // both past 25%
  b.ends_apart = 0.25;
  b.end_spread = s / 2;
  b.end_window = 2 * s;
  b.in_ramp = 1;
  a.ends_apart = 0.1;  // a tenth is not more than a tenth
  EXPECT_EQ(sweep::missed_line({a, b}, 2),
            "runs whose window missed the 2 s asked for by more than 25%: 8 copies run 1 (2500.000 ms), "
            "8 copies run 2 (1499.000 ms)\n");
  EXPECT_EQ(sweep::missed_line({a}, 2), "");
  EXPECT_EQ(sweep::missed_line({a, b}, 0), "");
  EXPECT_EQ(sweep::ends_line({a, b}),
            "the copies' ends were more than a tenth of a run apart at copy counts 8 (500.000 ms of a 2000.000 ms "
            "run): steady was judged only while every copy ran\n");
  EXPECT_EQ(sweep::ends_line({a}), "");
  EXPECT_EQ(sweep::in_ramp_line({a, b}, 5),
            "runs that ended within the 5 s ramp at copy counts 8 (1 of 2 runs): nothing was left after it, so "
            "their mean ms, max ms and steady are empty\n");
  EXPECT_EQ(sweep::in_ramp_line({a}, 5), "");
  EXPECT_EQ(sweep::warmup_line(2, {{1000, s / 100, ""}, {100000, 900 * s / 1000, ""}}, 1000, 222223),
            "       warm-up of 2 copies, not counted: 1000 iters in 10.000 ms, 100000 iters in 900.000 ms, so its "
            "first run took 222223 iters\n");
  EXPECT_EQ(sweep::warmup_line(1, {{10, 0, "copy 7 failed: full"}, {10, 0, "copy 8 failed: full"}}, 10, 10),
            "       warm-up of 1 copy, not counted: 10 iters failed: copy 7 failed: full, 10 iters failed: copy 8 "
            "failed: full, so its first run took the given 10 iters\n");
}

}  // namespace

TEST(lines, the_slowest_and_fastest_host_by_name) {
  auto row = [](double ops, int good = 1) {
    sweep::count_row r;
    r.copies = 2;
    r.runs = 1;
    r.good = good;
    r.ops = ops;
    return r;
  };
  const std::vector<std::string> two = {"host1", "host2"}, three = {"host1", "host2", "host3"};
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
  for (const auto& c : cases) EXPECT_EQ(sweep::hosts_line(c.names, c.rows, 5), c.want);
}
