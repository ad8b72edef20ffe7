#include "sweep/plot.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "sweep/csv.h"
#include "sweep/jsonl.h"
#include "sweep/read_back.h"
#include "sweep/rows.h"
#include "sweep/written.h"

namespace {

using namespace written;

TEST(plot, series_of_a_csv) {
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(fixture, s, why)) << why;
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].workload, "70 100 4096 0 25600 7 100");
  EXPECT_EQ(s[0].devices, "/d/a.img");
  EXPECT_EQ(s[1].workload, "70 100 4096 0 25600 rec,lat=1 100");
  EXPECT_EQ(s[1].devices, "/d/a.img /d/b.img");
  ASSERT_EQ(s[0].pts.size(), 3u);
  const sweep::point& p = s[0].pts[0];
  EXPECT_EQ(p.copies, 1);
  EXPECT_EQ(p.runs, 3);
  EXPECT_DOUBLE_EQ(p.ops, 1000);
  EXPECT_DOUBLE_EQ(p.ops_lo, 900);
  EXPECT_DOUBLE_EQ(p.ops_hi, 1200);
  EXPECT_DOUBLE_EQ(p.mib, 4000.0 / 1024);
  EXPECT_DOUBLE_EQ(p.mib_lo, 3600.0 / 1024);
  EXPECT_DOUBLE_EQ(p.mib_hi, 4800.0 / 1024);
  EXPECT_DOUBLE_EQ(p.p50, 0.1);
  EXPECT_DOUBLE_EQ(p.p99, 0.2);
  EXPECT_DOUBLE_EQ(p.p999, 0.3);
  // The failed run is left out.
  EXPECT_EQ(s[0].pts[1].runs, 1);
  EXPECT_DOUBLE_EQ(s[0].pts[1].ops, 2000);
  EXPECT_EQ(s[0].sat.copies, 2);
  EXPECT_EQ(s[1].sat.copies, 4);
}

// A checked sweep's CSV draws as any.
TEST(plot, series_of_a_checked_csv) {
  std::string checked = fixture;
  for (std::size_t at; (at = checked.find(unchecked + "\n")) != std::string::npos;)
    checked.replace(at, unchecked.size(), ",80,0,0,0,0,0,100,," + later);
  std::vector<sweep::series> a, b;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(checked, a, why)) << why;
  ASSERT_TRUE(read_back::csv_series(fixture, b, why)) << why;
  EXPECT_EQ(sweep::script(a, "/c/out"), sweep::script(b, "/c/out"));
}

// A series is the workload the user gave: the runs of a --seconds sweep,
// each count's of its own iters, are one, named without iters; the same
// workload asked for other iters or seconds is another.
TEST(plot, series_of_what_was_asked) {
  const auto run = [](int copies, const char* iters, const std::string& asked) {
    return with_field(row("7", "/d/a.img", copies, 1, "1000.000", "4000.000", "0.1", "0.2", "0.3", "ok", asked + later),
                      9, iters);
  };
  const std::string text = sweep::csv_head() + run(1, "4012", ",,,,,,,100,2,") + run(2, "7151", ",,,,,,,100,2,") +
                           run(4, "9977", ",,,,,,,100,2,1") + run(1, "100", ",,,,,,,100,,") +
                           run(2, "100", ",,,,,,,100,,1") + run(1, "30877", ",,,,,,,100,10,") +
                           run(1, "7788", ",,,,,,,50,2,");
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(text, s, why)) << why;
  struct {
    const char* workload;
    const char* iters;  // as the name says them
    std::vector<int> copies;
  } want[] = {{"70 100 4096 0 25600 7 100 for 2 s", "", {1, 2, 4}},
              {"70 100 4096 0 25600 7 100", "100", {1, 2}},
              {"70 100 4096 0 25600 7 100 for 10 s", "", {1}},
              {"70 100 4096 0 25600 7 50 for 2 s", "", {1}}};
  ASSERT_EQ(s.size(), std::size(want));
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].workload, want[i].workload);
    EXPECT_EQ(s[i].fields.back(), want[i].iters) << want[i].workload;
    std::vector<int> copies;
    for (const sweep::point& p : s[i].pts) copies.push_back(p.copies);
    EXPECT_EQ(copies, want[i].copies) << want[i].workload;
  }
  // One series, one title without the runs' iters.
  s.resize(1);
  const std::string t = sweep::script(s, "/c/out");
  EXPECT_NE(t.find("ravelor-sweep throughput: 70% reads, 100% random, 4 KiB blocks, blocks 0-25599, on /d/a.img\n"),
            std::string::npos)
      << t;
}

// An earlier version's CSV, which did not say what was asked: a series
// is the workload's first six values, named with its iters where its
// runs share them. Its checked runs' rows may be wider or narrower than
// its header (it wrote them so).
TEST(plot, series_of_an_earlier_csv) {
  const std::string head =
      "time,host,version,read_pct,rand_pct,blksz,begin_blk,end_blk,seed,iters,devices,copies,repeat,"
      "ms_per_op,ops_per_sec,kib_per_sec,lat_mean_ms,lat_p50_ms,lat_p90_ms,lat_p99_ms,lat_p999_ms,"
      "lat_p9999_ms,lat_max_ms,begin_spread_ms,slowest_ops_per_sec,fastest_ops_per_sec,status,error,"
      "steady,cpu_us_per_op,read_lat_p50_ms,read_lat_p90_ms,read_lat_p99_ms,read_lat_p999_ms,"
      "read_lat_p9999_ms,write_lat_p50_ms,write_lat_p90_ms,write_lat_p99_ms,write_lat_p999_ms,"
      "write_lat_p9999_ms\n";
  const std::string checked_head = head.substr(0, head.size() - 1) +
                                   ",verify_checked,verify_unstamped,verify_corrupt,verify_misplaced,"
                                   "verify_stale,verify_untracked\n";
  const auto run = [](const char* seed, int copies, const char* iters, const std::string& tail = "") {
    return with_field(row(seed, "/d/a.img", copies, 1, "1000.000", "4000.000", "0.1", "0.2", "0.3", "ok", tail),
                      9, iters);
  };
  const std::string checks = ",80,0,0,0,0,0";
  for (const std::string& h : {head, checked_head}) {
    // A --seconds sweep, a checked run appended; a sweep of one iters.
    const std::string text = h + run("7", 1, "4012") + run("7", 2, "7151") + run("7", 4, "9977", checks) +
                             run("9", 1, "100", checks) + run("9", 2, "100");
    std::vector<sweep::series> s;
    std::string why;
    ASSERT_TRUE(read_back::csv_series(text, s, why)) << why;
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].workload, "70 100 4096 0 25600 7");
    EXPECT_EQ(s[0].fields.back(), "");
    EXPECT_EQ(s[0].pts.size(), 3u);
    EXPECT_EQ(s[1].workload, "70 100 4096 0 25600 9");
    EXPECT_EQ(s[1].fields.back(), "100");
    EXPECT_EQ(s[1].pts.size(), 2u);
  }
  // Rows of no width it wrote are still refused.
  std::vector<sweep::series> s;
  std::string why;
  EXPECT_FALSE(read_back::csv_series(head + run("7", 1, "100", ",80,0"), s, why));
  EXPECT_EQ(why, "line 2 is not a row of the header's 40 columns");
  EXPECT_FALSE(read_back::csv_series(sweep::csv_head() + run("7", 1, "100"), s, why));
  EXPECT_EQ(why, "line 2 is not a row of the header's " + std::to_string(static_cast<int>(sweep::csv_col::count)) +
                     " columns");
}

TEST(plot, not_a_csv_of_the_sweep) {
  const std::string narrow =
      "line 2 is not a row of the header's " + std::to_string(static_cast<int>(sweep::csv_col::count)) + " columns";
  struct {
    std::string text;
    std::string why;
  } cases[] = {
      {"", "no header line"},
      {"time,host\n1,2\n", "no column read_pct in its header"},
      {sweep::csv_head() + "1,2,3\n", narrow},
      {sweep::csv_head() + row("\"7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
       narrow},
      {sweep::csv_head() + row("7", "/d/a.img", 0, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
       "line 2 has no copy count"},
      {sweep::csv_head(), "no good runs in it"},
      {sweep::csv_head() + row("7", "/d/a.img", 2, 1, "", "", "", "", "", "failed"), "no good runs in it"},
  };
  for (const auto& c : cases) {
    std::vector<sweep::series> s;
    std::string why;
    EXPECT_FALSE(read_back::csv_series(c.text, s, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // Windows' line ends and a blank line at the end are read alike.
  std::string crlf;
  for (const char ch : fixture) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  std::vector<sweep::series> a, b;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(crlf + "\r\n", a, why)) << why;
  ASSERT_TRUE(read_back::csv_series(fixture, b, why)) << why;
  EXPECT_EQ(sweep::script(a, "/c/out"), sweep::script(b, "/c/out"));
}

// Quoted fields read back as they were written, quotes, commas and line
// breaks and all.
TEST(plot, quoted_fields_read_back) {
  for (const std::string dev : {"/d/a\"b.img", "/d/\"a\"\"b\"", "/d/a,b.img", "/d/a\nb\r\n.img", "\""}) {
    std::vector<sweep::series> s;
    std::string why;
    ASSERT_TRUE(read_back::csv_series(sweep::csv_head() +
                                    row("7", csv_quoted(dev), 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
                                s, why))
        << dev << ": " << why;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].devices, dev);
  }
}

// The first good run of each count of each workload, by workload in the
TEST(plot, time_series_of_json_lines) {
  std::vector<sweep::time_series> t;
  std::string why;
  ASSERT_TRUE(read_back::time_series(jfixture, t, why)) << why;
  ASSERT_EQ(t.size(), 3u);
  EXPECT_EQ(t[0].copies, 1);
  EXPECT_EQ(t[0].workload, "70 100 4096 0 25600 7");
  EXPECT_EQ(t[0].iters, "100");
  EXPECT_EQ(t[0].devices, "/d/a.img");
  EXPECT_DOUBLE_EQ(t[0].slot_s, 0.05);
  ASSERT_EQ(t[0].ops.size(), 2u);
  EXPECT_TRUE(std::isnan(t[0].ops[1]));
  EXPECT_EQ(t[1].copies, 2);
  EXPECT_EQ(t[1].ops, (std::vector<double>{150, 150, 50}));
  EXPECT_EQ(t[2].copies, 8);
  EXPECT_EQ(t[2].devices, "/d/x\"y\nEOD");
  struct {
    std::string text;
    const char* why;
  } bad[] = {
      {"{\"args\":[]}\n", "line 1 is not a run of the sweep"},
      {jline("\"/d\"", 1, "ok", "null") + "{x\n", "line 2 is not JSON: at byte 1: expected a member name"},
      {jline("\"/d\"", 1, "ok", "{\"slot_ms\":0,\"whole\":0,\"ops_per_sec\":[]}"), "line 1 has no series of the sweep"},
      {jline("\"/d\"", 1, "ok", "{\"slot_ms\":1,\"whole\":2,\"ops_per_sec\":[1]}"), "line 1 has no series of the sweep"},
  };
  for (const auto& c : bad) {
    EXPECT_FALSE(read_back::time_series(c.text, t, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // Runs without time slots are no error, and no line.
  ASSERT_TRUE(read_back::time_series(jline("\"/d\"", 1, "ok", "null"), t, why)) << why;
  EXPECT_TRUE(t.empty());
}

// A line that says what was asked is of the workload the user gave: a
// --seconds sweep's counts, each of its own iters, one workload named
// without them, apart from the same workload of the given iters.
TEST(plot, json_lines_of_what_was_asked) {
  const auto line = [](int copies, const char* iters, const char* seconds) {
    std::string l = jline("\"/d/a.img\"", copies, "ok", "{\"slot_ms\":100.000000,\"whole\":1,\"ops_per_sec\":[1.000]}");
    const std::string given = "\"7\",\"100\"";
    l.replace(l.find(given), given.size(), "\"7\",\"" + std::string(iters) + "\"");
    return l.substr(0, l.size() - 2) + ",\"given\":{\"iters\":100,\"seconds\":" + seconds + ",\"ramp\":null}}\n";
  };
  const std::string text = line(1, "4012", "2") + line(2, "7151", "2") + line(1, "100", "null") + line(1, "30877", "10");
  std::vector<sweep::time_series> t;
  std::string why;
  ASSERT_TRUE(read_back::time_series(text, t, why)) << why;
  ASSERT_EQ(t.size(), 4u);
  struct {
    const char* workload;
    int copies;
    const char* iters;       // the run's
    const char* named;       // the iters its name says
  } want[] = {{"70 100 4096 0 25600 7 100 for 2 s", 1, "4012", ""},
              {"70 100 4096 0 25600 7 100 for 2 s", 2, "7151", ""},
              {"70 100 4096 0 25600 7 100", 1, "100", "100"},
              {"70 100 4096 0 25600 7 100 for 10 s", 1, "30877", ""}};
  for (std::size_t i = 0; i < t.size(); ++i) {
    EXPECT_EQ(t[i].workload, want[i].workload) << i;
    EXPECT_EQ(t[i].copies, want[i].copies) << i;
    EXPECT_EQ(t[i].iters, want[i].iters) << i;
    EXPECT_EQ(t[i].fields.back(), want[i].named) << i;
  }
  // Of the --seconds sweep alone: one title, the iters in the keys.
  t.resize(2);
  const std::string s = sweep::time_script(t, "/charts/out");
  EXPECT_NE(s.find("\n1 copy, 4012 iters\n2 copies, 7151 iters\nravelor-sweep throughput over time: "
                   "70% reads, 100% random, 4 KiB blocks, blocks 0-25599, on /d/a.img"), std::string::npos) << s;
}

// The distribution of a count: its good runs' histograms merged, reads
// and writes each and together; a good run without them is no line of
// the sweep's.
TEST(plot, distributions_of_json_lines) {
  const auto dir = [](int n, int lo, int hi, const std::string& buckets) {
    return "{\"ops\":" + std::to_string(n) + ",\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":" +
           std::to_string(n) + ",\"min\":" + std::to_string(lo) + ",\"max\":" + std::to_string(hi) +
           ",\"sum\":0,\"sub_buckets\":64,\"buckets\":[" + buckets + "]}}";
  };
  const auto run = [](int copies, const char* status, const std::string& rd, const std::string& wr) {
    return "{\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"100\",\"/d/a.img\"],\"copies\":" +
           std::to_string(copies) + ",\"status\":\"" + status + "\",\"read\":" + rd + ",\"write\":" + wr + "}\n";
  };
  const std::string none = dir(0, 0, 0, "");
  const std::string text = run(2, "ok", dir(3, 100, 100, "[100,3]"), none) +
                           run(1, "ok", dir(1, 100, 100, "[100,1]"), dir(2, 999424, 1000000, "[999424,2]")) +
                           run(2, "ok", none, dir(1, 2000, 2000, "[1984,1]")) +
                           run(2, "failed", "null", "null");
  std::vector<sweep::distribution> d;
  std::string why;
  ASSERT_TRUE(read_back::distributions(text, d, why)) << why;
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0].copies, 1);
  EXPECT_EQ(d[0].all.n, 3u);
  EXPECT_EQ(d[0].all.max, 1000000u);
  EXPECT_EQ(d[1].copies, 2);
  EXPECT_EQ(d[1].read.n, 3u);
  EXPECT_EQ(d[1].write.n, 1u);
  EXPECT_EQ(d[1].all.min, 100u);
  EXPECT_EQ(d[1].all.max, 2000u);
  // What gnuplot is given: a panel each for all, reads and writes, each
  // line a step per bucket up to its count's largest latency.
  expect_golden(sweep::distribution_script(d, "/charts/out"), golden("plot-distribution.gp"));
  EXPECT_FALSE(read_back::distributions(run(1, "ok", "null", none), d, why));
  EXPECT_EQ(why, "line 1 has no histograms of the sweep: a count is missing or not a whole number");
}

}  // namespace

namespace {

// The charts of a sweep's rows are the same drawn live as drawn again from
// its files: the series of its CSV, and the series, time series and
// distributions of its JSON lines. A CSV has no slots nor histograms, so
// its charts are the first two alone.
TEST(plot, live_and_read_back_alike) {
  sweep::chart_maker made;
  std::string csv = sweep::csv_head(), json;
  for (const auto& [what, r] : rows::written()) {
    made.add(r);
    csv += sweep::csv_row(r);
    json += sweep::json_row(r);
  }
  sweep::chart_data live, of_csv, of_json;
  std::string why;
  ASSERT_TRUE(made.made(live, why)) << why;
  ASSERT_TRUE(sweep::read_charts(csv, of_csv, why)) << why;
  ASSERT_TRUE(sweep::read_charts(json, of_json, why)) << why;
  ASSERT_FALSE(live.times.empty());
  ASSERT_FALSE(live.latencies.empty());
  EXPECT_EQ(sweep::script(of_csv.counts, "/c/out"), sweep::script(live.counts, "/c/out"));
  EXPECT_EQ(sweep::script(of_json.counts, "/c/out"), sweep::script(live.counts, "/c/out"));
  EXPECT_EQ(sweep::time_script(of_json.times, "/c/out"), sweep::time_script(live.times, "/c/out"));
  EXPECT_EQ(sweep::distribution_script(of_json.latencies, "/c/out"),
            sweep::distribution_script(live.latencies, "/c/out"));
  EXPECT_TRUE(of_csv.times.empty() && of_csv.latencies.empty());
  // With no good row, nothing to draw, alike.
  const std::vector<sweep::row> failed = {rows::written()[1].second};
  sweep::chart_maker none;
  none.add(failed[0]);
  EXPECT_FALSE(none.made(live, why));
  EXPECT_EQ(why, "no good runs in it");
  EXPECT_FALSE(sweep::read_charts(sweep::csv_head() + sweep::csv_row(failed[0]), of_csv, why));
  EXPECT_EQ(why, "no good runs in it");
  EXPECT_FALSE(sweep::read_charts(sweep::json_row(failed[0]), of_json, why));
  EXPECT_EQ(why, "no good runs in it");
}

}  // namespace
