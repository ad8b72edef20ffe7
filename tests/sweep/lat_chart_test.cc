#include "sweep/lat_chart.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "record/hist.h"
#include "support/golden.h"
#include "support/scratch.h"
#include "sweep/charts.h"
#include "sweep/gnuplot.h"
#include "sweep/heatmap.h"
#include "sweep/plot.h"
#include "sweep/runs.h"
#include "sweep/written.h"

namespace {

// `ops` operations of a 100 ms slot, all in the bucket of `ns`, but one in
// that of `slow` where it is given.
sweep::slot_lat lat(std::uint64_t ops, std::uint64_t ns, std::uint64_t slow = 0) {
  sweep::slot_lat l;
  l.ops = ops;
  if (ops == 0) return l;
  l.ops_per_sec = static_cast<double>(ops) * 10;
  l.p50_ns = l.p99_ns = ns;
  l.max_ns = slow ? slow : ns;
  l.buckets = {{static_cast<std::uint32_t>(rec::bucket_of(ns)), slow ? ops - 1 : ops}};
  if (slow) rec::add(l.buckets, {{static_cast<std::uint32_t>(rec::bucket_of(slow)), 1}});
  return l;
}

sweep::slot_figures slot(std::int64_t from_ms, std::uint64_t ops, std::uint64_t ns, std::uint64_t slow = 0) {
  sweep::slot_figures s;
  s.from_ns = from_ms * 1000000;
  s.all = lat(ops, ns, slow);
  return s;
}

// A slot of reads and writes: both together as the row has them (their
// p50 and p99 the slower's, which the charts of both do not draw).
sweep::slot_figures slot(std::int64_t from_ms, const sweep::slot_lat& r, const sweep::slot_lat& w) {
  sweep::slot_figures s;
  s.from_ns = from_ms * 1000000;
  s.read = r;
  s.write = w;
  s.all = lat(r.ops + w.ops, std::max(r.p99_ns, w.p99_ns), std::max(r.max_ns, w.max_ns));
  s.all.buckets = r.buckets;
  rec::add(s.all.buckets, w.buckets);
  return s;
}

// Half a second of 100 ms slots of one copy, the first two its ramp, the
// fourth a stall in which nothing completed and after which one operation
// took 40 ms; on a device whose name tries to end the block of texts and
// to run a command.
sweep::lat_run small_run() {
  sweep::lat_run r;
  r.workload = "70 100 4096 0 25600 7";
  r.devices = "/d/x'y\nEOD\nsystem('touch /tmp/owned')";
  r.fields = {"70", "100", "4096", "0", "25600", "7", "100"};
  r.copies = 1;
  r.repeat = 2;
  r.runs = 3;
  r.ramp_s = 0.2;
  r.width_ns = 100000000;
  r.each = {slot(0, 50, 200000), slot(100, 100, 100000), slot(200, 100, 100000, 3000000), slot(300, 0, 0),
            slot(400, 20, 100000, 40000000)};
  return r;
}

// The same of reads and writes: the writes slower, at 1-2 ms; the third
// slot's only reads, a gap in the writes' lines and a blank in their map.
sweep::lat_run mixed_run() {
  sweep::lat_run r = small_run();
  r.each = {slot(0, lat(30, 100000), lat(20, 1000000)), slot(100, lat(60, 100000), lat(40, 2000000, 8000000)),
            slot(200, lat(50, 100000), lat(0, 0)), slot(300, lat(0, 0), lat(0, 0)),
            slot(400, lat(10, 100000, 40000000), lat(10, 1000000))};
  return r;
}

bool strict() {
  const char* s = std::getenv("RAVELOR_NO_SKIP");
  return s != nullptr && std::string(s) == "1";
}

}  // namespace

// Both scripts of a small run, exactly: the user's texts only in the block
// of texts, the stalled slot a gap in the lines and a blank column; of a
// run of reads and writes, each direction's lines in a family of colours
// and its heat map a panel of its own, a slot without writes a gap and a
// blank in theirs.
TEST(lat_chart, scripts_of_a_small_run) {
  const struct {
    sweep::lat_run run;
    const char* name;
  } cases[] = {{small_run(), ""}, {mixed_run(), "-rw"}};
  for (const auto& c : cases) {
    const std::string at = std::string(GOLDEN_DIR) + "/plot-lat";
    expect_golden(sweep::lat_time_script({c.run}, "/charts/out"), at + "time" + c.name + ".gp");
    expect_golden(sweep::lat_heat_script({c.run}, "/charts/out"), at + "heat" + c.name + ".gp");
  }
}

// Reads and writes are drawn apart where the run did both; where JSON
// lines of an earlier version tell each direction's figures but not its
// histogram, its heat map is of both together.
TEST(lat_chart, directions_apart) {
  sweep::lat_run older = mixed_run();
  for (sweep::slot_figures& f : older.each) f.read->buckets.clear(), f.write->buckets.clear();
  const struct {
    sweep::lat_run run;
    bool lines_apart, panels;
  } cases[] = {{small_run(), false, false}, {mixed_run(), true, true}, {older, true, false}};
  for (const auto& c : cases) {
    const std::string t = sweep::lat_time_script({c.run}, "/c/out"), h = sweep::lat_heat_script({c.run}, "/c/out");
    EXPECT_EQ(t.find("title 'write p99'") != std::string::npos, c.lines_apart) << t;
    EXPECT_EQ(t.find("title 'p99'") != std::string::npos, !c.lines_apart) << t;
    EXPECT_EQ(h.find("set multiplot") != std::string::npos, c.panels) << h;
    EXPECT_EQ(h.find("$h1w << EOD") != std::string::npos, c.panels) << h;
    EXPECT_EQ(h.find("$h1 << EOD") != std::string::npos, !c.panels) << h;
  }
}

// Every bucket lies in one band, eight bands to a power of two.
TEST(lat_chart, bands_of_buckets) {
  const struct {
    std::uint64_t ns;
    double lo, hi;
  } cases[] = {
      {0, 1, 1.125},       {1, 1, 1.125},         {7, 7, 7.5},           {100, 96, 104},
      {1000, 960, 1024},   {1024, 1024, 1152},    {1151, 1024, 1152},    {1152, 1152, 1280},
      {40000000, 37748736, 41943040},
  };
  for (const auto& c : cases) {
    const int b = rec::bucket_of(c.ns);
    const sweep::band got = sweep::band_of(static_cast<std::uint32_t>(b));
    EXPECT_EQ(got.lo, c.lo) << c.ns;
    EXPECT_EQ(got.hi, c.hi) << c.ns;
    // The bucket's last value in the same band.
    EXPECT_LT(static_cast<double>(rec::bounds_of(b).hi), got.hi) << c.ns;
  }
}

// A long run of reads and writes: each point's figures of each
// direction's operations in its slots, its largest their largest.
TEST(lat_chart, long_runs_of_both_directions) {
  sweep::lat_run r = mixed_run();
  r.devices = "/d/a.img";
  r.each.clear();
  for (std::int64_t k = 0; k < 1000; ++k)
    r.each.push_back(slot(k * 100, lat(30, 100000), k == 2 ? lat(20, 1000000, 40000000) : lat(20, 1000000)));
  const std::string t = written::joined(sweep::lat_time_script({r}, "/c/out"));
  // Of 40 writes one took 40 ms: their p99 (the 40th) and largest; their
  // p50 a bucket's value, within 1/128, where no largest bounds it.
  EXPECT_NE(t.find("\n0.300000 0.099839 0.099839 0.100000 1.003519 40.000000 40.000000\n"), std::string::npos)
      << t.substr(0, 2000);
  EXPECT_NE(t.find("\n0.500000 0.099839 0.099839 0.100000 1.000000 1.000000 1.000000\n"), std::string::npos);
}

// A run with nothing to draw draws both charts still, each title saying
// why.
TEST(lat_chart, nothing_to_show_says_why) {
  struct {
    std::int64_t width_ns;
    std::vector<sweep::slot_figures> each;
    const char* why;
  } cases[] = {
      {0, {}, "no latency over time: its row keeps no latencies by time slot"},
      {100000000, {}, "no latency over time: its row keeps no latencies by time slot"},
      {100000000, {slot(0, 0, 0), slot(100, 0, 0)}, "no operation completed in any time slot"},
  };
  for (const auto& c : cases) {
    sweep::lat_run r = small_run();
    r.devices = "/d/a.img";
    r.width_ns = c.width_ns;
    r.each = c.each;
    for (const std::string& s : {sweep::lat_time_script({r}, "/c/out"), sweep::lat_heat_script({r}, "/c/out")}) {
      EXPECT_NE(s.find(c.why), std::string::npos) << s;
      EXPECT_NE(s.find("plot NaN notitle"), std::string::npos) << s;
      EXPECT_EQ(s.find("$l1 <<"), std::string::npos) << s;
      EXPECT_EQ(s.find("$h1 <<"), std::string::npos) << s;
    }
  }
}

// A long run's heat map has no more columns than the plot has room for:
// its slots a column of several, their histograms added, the title saying
// how many; where they fit, a column a slot.
TEST(lat_chart, long_runs_in_columns_of_several) {
  const struct {
    std::size_t slots, rows;
    bool quarters;  // a column of a slot of each kind: a quarter and three
    const char* note;
    std::size_t points;
    std::string first;  // the latency over time's first point: seconds, p50, p99, max
  } cases[] = {
      {800, 800, false, "", 800, "0.050000 0.100000 0.100000 0.100000"},
      // The last of one slot.
      {801, 801, true, ", a column each 2 time slots (200 ms)", 401, "0.100000 1.000000 1.000000 1.000000"},
      {36000, 1600, false, ", a column each 45 time slots (4500 ms)", 800, "2.250000 1.000000 1.000000 1.000000"},
  };
  for (const auto& c : cases) {
    sweep::lat_run r = small_run();
    r.devices = "/d/a.img";
    r.ramp_s = 0;
    r.each.clear();
    // Slots of 10 operations at 100 us and of 30 at 1 ms in turn.
    for (std::size_t k = 0; k < c.slots; ++k)
      r.each.push_back(slot(static_cast<std::int64_t>(k) * 100, k % 2 ? 30 : 10, k % 2 ? 1000000 : 100000));
    const std::string s = written::joined(sweep::lat_heat_script({r}, "/c/out"));
    const std::size_t from = s.find("$h1 << EOD\n") + 11, to = s.find("EOD\n", from);
    std::size_t rows = 0, quarters = 0;
    for (std::size_t at = from; at < to; at = s.find('\n', at) + 1) {
      ++rows;
      const std::string line = s.substr(at, s.find('\n', at) - at);
      quarters += line.size() > 5 && line.compare(line.size() - 5, 5, " 0.25") == 0;
    }
    EXPECT_EQ(rows, c.rows) << c.slots;
    EXPECT_EQ(quarters > 0, c.quarters) << c.slots;
    EXPECT_NE(s.find("4 KiB blocks, blocks 0-25599, 100 ops per copy, on /d/a.img" + std::string(c.note) + "\n"),
              std::string::npos)
        << c.slots;
    // The latency over time in as many points, each of its slots' operations
    // together: a point of a quiet slot and a slow one has the slow one's
    // p50, as three in four of its operations are.
    const std::string t = written::joined(sweep::lat_time_script({r}, "/c/out"));
    const std::size_t lf = t.find("$l1 << EOD\n") + 11, lt = t.find("EOD\n", lf);
    std::size_t points = 0;
    for (std::size_t at = lf; at < lt; at = t.find('\n', at) + 1) ++points;
    EXPECT_EQ(points, c.points) << c.slots;
    EXPECT_EQ(t.substr(lf, t.find('\n', lf) - lf), c.first) << c.slots;
    const std::string note = std::string(c.note).empty() ? "" : std::string(c.note).replace(4, 6, "point");
    EXPECT_NE(t.find("on /d/a.img" + note + "\n"), std::string::npos) << c.slots << t.substr(0, 600);
  }
}

// Of each count, its median run by ops/s is drawn, the lower middle one of
// an even number, whatever order they came in; the workloads numbered in
// the charts' names where there are several.
TEST(lat_chart, each_counts_median_run) {
  const struct {
    std::vector<double> ops;
    int repeat;
  } cases[] = {{{100}, 1}, {{300, 100, 200}, 3}, {{400, 100, 300, 200}, 4}, {{200, 200, 100}, 1}};
  for (const auto& c : cases) {
    sweep::chart_maker m;
    for (std::size_t k = 0; k < c.ops.size(); ++k) {
      sweep::row r = sweep::row_of(good_run());
      r.repeat = static_cast<int>(k) + 1;
      r.driver[1].value = c.ops[k];
      r.line.width_ns = 100000000;
      r.line.each = {slot(0, 1, 1000 * (k + 1))};
      m.add(r);
    }
    sweep::chart_data d;
    std::string why;
    ASSERT_TRUE(m.made(d, why)) << why;
    ASSERT_EQ(d.lat_runs.size(), 1u);
    EXPECT_EQ(d.lat_runs[0].repeat, c.repeat) << c.ops.size();
    EXPECT_EQ(d.lat_runs[0].runs, static_cast<int>(c.ops.size()));
    EXPECT_EQ(d.lat_runs[0].each[0].all.p50_ns, 1000u * static_cast<std::uint64_t>(c.repeat));
    EXPECT_EQ(d.lat_runs[0].number, 0);
  }
  sweep::chart_maker m;
  sweep::run_result a = good_run(), b = good_run();
  b.args[2] = "8192";
  for (const auto* r : {&a, &b, &a}) {
    sweep::row w = sweep::row_of(*r);
    w.line.width_ns = 100000000;
    m.add(w);
  }
  sweep::chart_data d;
  std::string why;
  ASSERT_TRUE(m.made(d, why)) << why;
  ASSERT_EQ(d.lat_runs.size(), 2u);
  EXPECT_EQ(d.lat_runs[0].number, 1);
  EXPECT_EQ(d.lat_runs[1].number, 2);
  EXPECT_EQ(d.lat_runs[0].runs, 2);
  EXPECT_NE(sweep::lat_time_script(d.lat_runs, "/c/out").find("/c/out-lattime-2-2.svg"), std::string::npos);
}

// Both charts as gnuplot draws them through the list of charts: each PNG
// decodes and shows the ramp's shade and the fill of a slot all of whose
// operations are in one band; each SVG is well-formed; a run with nothing
// to show is drawn too; the device's name ran nothing.
using lat_chart_drawn = scratch;
TEST_F(lat_chart_drawn, by_gnuplot) {
  const std::string gnuplot = sweep::find_gnuplot();
  if (gnuplot.empty()) {
    if (strict()) FAIL() << "no gnuplot, and RAVELOR_NO_SKIP=1";
    GTEST_SKIP() << "no gnuplot";
  }
  sweep::lat_run r = small_run(), none = small_run();
  const std::string planted = at("ran");
  r.devices = "/d/x'y\nEOD\nsystem('touch " + planted + "')";
  // Latencies of one band, which the axis gives room enough to be seen.
  r.each = {slot(0, 50, 100000), slot(100, 100, 100000), slot(200, 0, 0), slot(300, 100, 100000)};
  none.copies = 2;
  none.each.clear();
  // Of reads and writes, each direction's slots all in one band.
  sweep::lat_run rw = mixed_run();
  rw.copies = 3;
  rw.devices = "/d/a.img";
  rw.each = {slot(0, lat(30, 100000), lat(20, 1000000)), slot(100, lat(60, 100000), lat(40, 1000000)),
             slot(200, lat(50, 100000), lat(0, 0)), slot(300, lat(10, 100000), lat(10, 1000000))};
  sweep::chart_data d;
  d.lat_runs = {r, none, rw};
  std::string why;
  ASSERT_TRUE(sweep::draw(gnuplot, d, dir + "/out", why)) << why;
  char all[16];
  std::snprintf(all, sizeof all, " '#%06x'", static_cast<unsigned>(sweep::heat_fill(1)));
  const std::string here = std::string(GOLDEN_DIR) + "/..";
  const struct {
    std::string file, fills;
  } files[] = {
      {"lattime-1", " '#e4e4e4'"}, {"latheat-1", all}, {"lattime-2", ""}, {"latheat-2", ""},
      {"lattime-3", " '#e4e4e4'"}, {"latheat-3", all}};
  for (const auto& f : files) {
    const std::string p = dir + "/out-" + f.file;
    EXPECT_EQ(std::system(("python3 " + here + "/heat_png.py " + p + ".png" + f.fills).c_str()), 0) << p;
    EXPECT_EQ(std::system(("xmllint --noout " + p + ".svg").c_str()), 0) << p;
    EXPECT_EQ(std::system(("python3 " + here + "/png_edges.py " + p + ".png").c_str()), 0) << p;
  }
  // The heat map of reads and writes: a panel each, under the one title.
  EXPECT_EQ(std::system(("python3 " + here + "/svg_check.py panels " + dir + "/out-latheat-3.svg reads writes").c_str()), 0);
  EXPECT_EQ(std::system(("python3 " + here + "/svg_check.py panels " + dir + "/out-latheat-1.svg").c_str()), 0);
  EXPECT_FALSE(std::filesystem::exists(planted));
}
