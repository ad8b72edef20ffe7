#include "sweep/csv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "record/json.h"
#include "sweep/jsonl.h"
#include "sweep/rows.h"
#include "sweep/spell.h"
#include "sweep/runs.h"

namespace {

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
            "given_iters,given_seconds,given_ramp,cpu_user_pct,cpu_sys_pct,cpu_copy_max_pct,"
            "cpu_voluntary_per_op,cpu_involuntary_per_op,host_busy_pct,host_busy_beyond_copies_pct,"
            "slot_ops_min,slot_ops_max,slot_ops_mean,slot_ops_sd,slot_mib_min,slot_mib_max,slot_mib_mean,slot_mib_sd,"
            "longest_gap_ms,"
            "dev_ops_per_sec,dev_util_pct,dev_queue,dev_read_ms_per_op,dev_write_ms_per_op,dev_read_merges,"
            "dev_write_merges,dev_issued_per_done,dev_from_cache\n");

  // Per copy: 3 operations in 1.4 and 2 ms. Percentiles are bucket
  // midpoints kept within min and max: the median, 300 us, is in [299008,
  // 303103]; the top ones, 1 ms, in [999424, 1007615], above the max.
  EXPECT_EQ(sweep::csv_row(sweep::row_of(good_run())),
            "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,3,\"/s/x.img /s/y \"\"2\"\".img\",2,1,"
            "0.500,4000.000,16000.000,0.466667,0.301055,1.000000,1.000000,1.000000,1.000000,"
            "1.000000,0.250000,1500.000,2142.857,ok,,-,500.000,"
            "0.100000,0.300000,0.300000,0.300000,0.300000,1.000000,1.000000,1.000000,1.000000,1.000000,"
            ",,,,,,3,,,66.67,33.33,53.33,1.000000,0.333333,50.0,10.0,"
            // Over its two slots of 1 ms: 6 operations and none.
            "0.000,6000.000,3000.000,3000.000,0.000,23.438,11.719,11.719,1.200000,,,,,,,,,\n");
  EXPECT_EQ(sweep::csv_row(sweep::row_of(failed_run())),
            "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,3,\"/s/x.img /s/y \"\"2\"\".img\",2,2,"
            ",,,,,,,,,,,,,failed,\"1 of 2 copies of plomet.exe failed; copy 12 failed: x, "
            "\"\"y\"\"\",,,,,,,,,,,,,,,,,,,3,,,,,,,,,,,,,,,,,,,,,,,,,,,\n");
  EXPECT_EQ(sweep::csv_row(sweep::row_of(comma)).rfind(
                "2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,\"rec,lat=1:2\",3,", 0),
            0u);
  // A run of a time-based sweep: the iters it did, and what was asked,
  // which every run of its workload shares.
  sweep::run_result timed = good_run();
  timed.args[6] = "48211";
  timed.asked = {1000, 10, 2};
  const std::string t = sweep::csv_row(sweep::row_of(timed));
  EXPECT_EQ(t.rfind("2023-11-14T22:13:20Z,node7,1.03,70,100,4096,0,25600,7,48211,", 0), 0u) << t;
  const std::string cpu = ",66.67,33.33,53.33,1.000000,0.333333,50.0,10.0";
  // Its ramp of 2 s leaves none of the slots to vary.
  const std::string later = cpu + ",,,,,,,,,1.200000,,,,,,,,,\n";
  EXPECT_EQ(t.substr(t.size() - 16 - later.size()), ",,,,,,,1000,10,2" + later) << t;
  // Checked runs fill their six, a failed one's too.
  sweep::run_result checked = good_run();
  checked.verify = {true, 48, 2, 0, 0, 0, 9};
  sweep::run_result bad = failed_run();
  bad.verify = {true, 40, 0, 0, 1, 0, 0};
  sweep::run_result unread = failed_run();
  unread.verify = {true};
  // The six before what was asked and the columns after it.
  const auto with = [](const sweep::run_result& r, const std::string& six) {
    const std::string figs = r.ok ? ",66.67,33.33,53.33,1.000000,0.333333,50.0,10.0,0.000,6000.000,3000.000,3000.000,0.000,23.438,11.719,11.719,1.200000,,,,,,,,,\n" : ",,,,,,,,,,,,,,,,,,,,,,,,,\n";
    const std::string row = sweep::csv_row(sweep::row_of(r)), tail = ",,,,,,,3,," + figs;
    EXPECT_EQ(row.substr(row.size() - tail.size()), tail);
    return row.substr(0, row.size() - tail.size()) + "," + six + ",3,," + figs;
  };
  EXPECT_EQ(sweep::csv_row(sweep::row_of(checked)), with(good_run(), "48,2,0,0,0,9"));
  EXPECT_EQ(sweep::csv_row(sweep::row_of(bad)), with(failed_run(), "40,0,0,1,0,0"));
  EXPECT_EQ(sweep::csv_row(sweep::row_of(unread)), with(failed_run(), "0,0,0,0,0,0"));
  // As many fields in every row as in the header.
  for (const sweep::run_result& r : {good_run(), failed_run(), timed, checked, bad}) {
    const std::string row = sweep::csv_row(sweep::row_of(r));
    std::size_t fields = 1;
    bool quoted = false;
    for (const char c : row) {
      if (c == '"') quoted = !quoted;
      if (c == ',' && !quoted) ++fields;
    }
    const std::string head = sweep::csv_head();
    EXPECT_EQ(fields, static_cast<std::size_t>(std::count(head.begin(), head.end(), ',')) + 1) << row;
  }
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
    EXPECT_EQ(sweep::csv_row(sweep::row_of(r)), "2023-11-14T22:13:20Z," + std::string(c.want[0]) +
                                     ",1.03,70,100,4096,0,25600,7,3," + c.want[1] +
                                     ",2,2,,,,,,,,,,,,,,failed," + c.want[2] + ",,,,,,,,,,,,,,,,,,,3,,,,,,,,,,,,,,,,,,,,,,,,,,,\n")
        << c.host;
    const std::string j = sweep::json_row(sweep::row_of(r));
    for (const char* t : {c.host, c.dev, c.why})
      EXPECT_NE(j.find(rec::json::quote(t)), std::string::npos) << j;
  }
}

// Each latency column holds its own figure, under its own name: of a run
// whose quantiles all differ, so that a column writing its neighbour's
// figure shows.
TEST(csv, latencies_under_their_names) {
  sweep::row r;
  for (const auto& [what, w] : rows::written())
    if (what == "of latencies each its own") r = w;
  ASSERT_TRUE(r.lat && r.read_lat);
  const auto split = [](const std::string& line) {
    std::vector<std::string> f(1);
    for (const char c : line.substr(0, line.size() - 1)) c == ',' ? f.emplace_back() : f.back().append(1, c);
    return f;
  };
  const std::vector<std::string> head = split(sweep::csv_head()), f = split(sweep::csv_row(r));
  ASSERT_EQ(f.size(), head.size()) << "a field with a comma in it";
  const rec::percentiles &a = *r.lat, &d = *r.read_lat;
  const std::pair<const char*, std::string> want[] = {
      {"lat_mean_ms", sweep::num(a.mean / 1e6, 6)}, {"lat_p50_ms", sweep::ms6(a.p50)},
      {"lat_p90_ms", sweep::ms6(a.p90)},           {"lat_p99_ms", sweep::ms6(a.p99)},
      {"lat_p999_ms", sweep::ms6(a.p999)},         {"lat_p9999_ms", sweep::ms6(a.p9999)},
      {"lat_max_ms", sweep::ms6(a.max)},           {"read_lat_p50_ms", sweep::ms6(d.p50)},
      {"read_lat_p90_ms", sweep::ms6(d.p90)},      {"read_lat_p99_ms", sweep::ms6(d.p99)},
      {"read_lat_p999_ms", sweep::ms6(d.p999)},    {"read_lat_p9999_ms", sweep::ms6(d.p9999)}};
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const auto at = std::find(head.begin(), head.end(), want[i].first) - head.begin();
    ASSERT_LT(static_cast<std::size_t>(at), head.size()) << want[i].first;
    EXPECT_EQ(f[static_cast<std::size_t>(at)], want[i].second) << want[i].first;
    for (std::size_t k = 0; k < i; ++k)
      if (std::string(want[k].first).substr(0, 4) == std::string(want[i].first).substr(0, 4)) {
        EXPECT_NE(want[k].second, want[i].second) << want[k].first << " and " << want[i].first << " alike";
      }
  }
}

}  // namespace
