#include "sweep/svg.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <cctype>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "record/hist.h"
#include "support/golden.h"
#include "support/scratch.h"
#include "sweep/markup.h"
#include "sweep/plot.h"

namespace {

const std::vector<std::string> fields = {"70", "100", "4096", "0", "25600", "7", "1000"};

// A series of three counts, the second where it saturates.
sweep::series three_counts(const std::string& devices) {
  sweep::series s;
  s.workload = "70 100 4096 0 25600 7 1000";
  s.fields = fields;
  s.devices = devices;
  s.pts = {{1, 1, 1000, 950, 1040, 3.906, 3.711, 4.063, 0.9, 2.1, 3.0, NAN, NAN},
           {2, 1, 1900, 1850, 1990, 7.422, 7.227, 7.773, 1.0, 2.6, 4.2, NAN, NAN},
           {4, 1, 2000, 1700, 2100, 7.813, 6.641, 8.203, 1.9, 5.0, 9.5, NAN, NAN}};
  s.sat.copies = 2;
  return s;
}

sweep::time_series a_time(const std::string& devices, int copies) {
  sweep::time_series t;
  t.workload = "70 100 4096 0 25600 7 1000";
  t.fields = fields;
  t.devices = devices;
  t.iters = "1000";
  t.copies = copies;
  t.slot_s = 0.1;
  // A bin of no figure, where the copies were all between operations.
  t.ops = {900.0 * copies, 1000.0 * copies, NAN, 1100.0 * copies, 1000.0 * copies};
  return t;
}

sweep::distribution a_distribution(const std::string& devices, int copies) {
  sweep::distribution d;
  d.workload = "70 100 4096 0 25600 7 1000";
  d.fields = fields;
  d.devices = devices;
  d.copies = copies;
  for (int k = 1; k <= 70; ++k) d.read.add(static_cast<std::uint64_t>(100000 * k * copies));
  for (int k = 1; k <= 30; ++k) d.write.add(static_cast<std::uint64_t>(300000 * k * copies));
  d.all.merge(d.read);
  d.all.merge(d.write);
  return d;
}

// Two counts by two sizes, the larger count's 64 KiB cell missing.
sweep::heatmap a_map(const std::string& devices) {
  sweep::heatmap h;
  h.read_pct = 70;
  h.rand_pct = 100;
  h.fields = {"70", "100", "4096", "0", "65536", "7", "1000"};
  h.devices = devices;
  h.copies = {1, 4};
  h.sizes = {4096, 65536};
  h.cells = {{21300, 83.2, 0.094}, {2710, 169.4, 1.25}, {80100, 312.9, 0.41}, {}};
  return h;
}

// A slot of `ops` operations in the bucket of `ns`, one in that of `slow`
// where it is given.
sweep::slot_figures slot(std::int64_t from_ms, std::uint64_t ops, std::uint64_t ns, std::uint64_t slow = 0) {
  sweep::slot_figures s;
  s.from_ns = from_ms * 1000000;
  s.all.ops = ops;
  if (ops == 0) return s;
  s.all.max_ns = slow ? slow : ns;
  rec::sparse b = {{static_cast<std::uint32_t>(rec::bucket_of(ns)), slow ? ops - 1 : ops}};
  if (slow) rec::add(b, {{static_cast<std::uint32_t>(rec::bucket_of(slow)), 1}});
  s.all.buckets = b;
  s.all.p50_ns = rec::quantile(b, 0.5, s.all.max_ns);
  s.all.p99_ns = rec::quantile(b, 0.99, s.all.max_ns);
  return s;
}

// Half a second of 100 ms slots, the first two its ramp, the fourth a stall
// in which nothing completed, after which one operation took 40 ms.
sweep::lat_run a_run(const std::string& devices) {
  sweep::lat_run r;
  r.workload = "70 100 4096 0 25600 7";
  r.devices = devices;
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

// The run of a_run() reading and writing: in each slot of operations 4 in
// 5 reads of its own latency, the writes 8 times slower, each direction's
// histogram of its own; the fifth slot's stall a write's; the second slot
// reads alone.
sweep::lat_run a_run_both(const std::string& devices) {
  sweep::lat_run r = a_run(devices);
  for (sweep::slot_figures& s : r.each) {
    const std::uint64_t ops = s.all.ops, reads = s.from_ns == 100000000 ? ops : ops * 4 / 5;
    if (ops == 0) {
      s.read = s.write = sweep::slot_lat{};
      continue;
    }
    const std::uint64_t ns = rec::value_of(static_cast<int>(s.all.buckets.front().bucket));
    sweep::slot_figures rd = slot(0, reads, ns), wr = slot(0, ops - reads, ns * 8, s.all.max_ns > 2 * ns ? s.all.max_ns : 0);
    s.read = rd.all;
    s.write = wr.all;
    s.all.buckets = rd.all.buckets;
    rec::add(s.all.buckets, wr.all.buckets);
    s.all.max_ns = std::max(rd.all.max_ns, wr.all.max_ns);
    s.all.p50_ns = rec::quantile(s.all.buckets, 0.5, s.all.max_ns);
    s.all.p99_ns = rec::quantile(s.all.buckets, 0.99, s.all.max_ns);
  }
  return r;
}

// Every kind of chart, of one sweep on `devices`.
sweep::chart_data every_kind(const std::string& devices) {
  sweep::chart_data d;
  d.counts = {three_counts(devices)};
  d.times = {a_time(devices, 1), a_time(devices, 2)};
  d.latencies = {a_distribution(devices, 1), a_distribution(devices, 2)};
  d.maps = {a_map(devices)};
  d.lat_runs = {a_run(devices)};
  return d;
}

// What no chart may hold, whatever it was drawn of: script, a reference
// out of it, a font fetched, a figure that is not one.
void expect_inert(const sweep::svg_chart& c) {
  const std::string& s = c.svg;
  EXPECT_EQ(s.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 ", 0), 0u) << c.name;
  EXPECT_EQ(s.substr(s.size() - 7), "</svg>\n") << c.name;
  EXPECT_NE(s.find("<title>" + sweep::markup(c.title).substr(0, 20)), std::string::npos) << c.name;
  for (const char* bad : {"<script", "href", "url(", "@import", "nan", "inf", "NaN", "<foreignObject", "<!"})
    EXPECT_EQ(s.find(bad), std::string::npos) << c.name << " holds " << bad;
  // No handler of an event in any element's attributes: " on" and letters
  // then "=", which no text holds as it is, its quotes marked up.
  for (std::size_t at = s.find(" on"); at != std::string::npos; at = s.find(" on", at + 1)) {
    std::size_t k = at + 3;
    while (k < s.size() && std::islower(static_cast<unsigned char>(s[k]))) ++k;
    EXPECT_FALSE(k > at + 3 && k < s.size() && s[k] == '=') << c.name << ": " << s.substr(at, 20);
  }
}

}  // namespace

// Each kind of chart of a small sweep, exactly; the goldens are checked
// well-formed by xmllint (sweep.svg_xml).
TEST(svg, every_kind_golden) {
  const std::vector<sweep::svg_chart> all = sweep::svg_charts(every_kind("/dev/sdb"));
  std::vector<std::string> names;
  for (const sweep::svg_chart& c : all) {
    names.push_back(c.name);
    expect_inert(c);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"throughput", "latency", "time", "distribution",
                                             "heatmap-70read-100rand-ops", "heatmap-70read-100rand-mibs",
                                             "heatmap-70read-100rand-p99", "lattime-1", "latheat-1"}));
  for (const sweep::svg_chart& c : all)
    if (c.name != "heatmap-70read-100rand-mibs" && c.name != "heatmap-70read-100rand-p99")
      expect_golden(c.svg, std::string(GOLDEN_DIR) + "/svg-" + c.name.substr(0, c.name.find('-')) + ".svg");
}

// The ratio of a comparison with its intervals about the line at 1: a count
// whose interval there is none of drawn as a point alone, one of no figure
// not drawn.
TEST(svg, ratio_golden) {
  const sweep::svg_chart c = sweep::svg_copies(
      "ratio", "ravelor-sweep compare: after / before", "ratio B/A", sweep::copies_scale::ratio,
      {{"ops/s", {{1, 0.98, 0.95, 1.02}, {2, 0.81, 0.77, 0.85}, {4, 0.9, NAN, NAN}, {8, NAN, NAN, NAN}}},
       {"p99", {{1, 1.01, 0.9, 1.12}, {2, 1.3, 1.2, 1.41}, {4, 1.1, NAN, NAN}}}});
  expect_inert(c);
  expect_golden(c.svg, std::string(GOLDEN_DIR) + "/svg-ratio.svg");
}

// A name from a file shown as text in every chart's title, its <title> and
// its keys, whatever bytes it holds, never markup.
TEST(svg, hostile_names_are_text) {
  struct {
    std::string devices, shown;
  } cases[] = {
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"/d/a\"b'c&d", "/d/a&quot;b&#39;c&amp;d"},
      {"/d/\xff\xfe", "/d/\\xff\\xfe"},
      {"/d/]]><x y=\"", "/d/]]&gt;&lt;x y=&quot;"},
      {"/d/\x1b[2J\xef\xbf\xbf", "/d/\\x1b[2J\\uffff"},
  };
  for (const auto& c : cases) {
    sweep::chart_data d = every_kind(c.devices);
    // Two workloads, so that the keys name their devices too.
    d.counts.push_back(three_counts("/d/other"));
    d.times.push_back(a_time("/d/other", 1));
    for (const sweep::svg_chart& s : sweep::svg_charts(d)) {
      expect_inert(s);
      EXPECT_NE(s.svg.find(c.shown), std::string::npos) << s.name << " of " << c.shown;
      EXPECT_EQ(s.svg.find(c.devices), std::string::npos) << s.name << " of " << c.shown;
    }
  }
  // A comparison's labels, the user's too, in its title and keys.
  for (const auto& c : cases) {
    const sweep::svg_chart r = sweep::svg_copies("ratio", c.devices + " / before", "ratio", sweep::copies_scale::ratio,
                                                 {{c.devices, {{1, 0.9, 0.8, 1.0}}}, {"before", {{1, 1, 1, 1}}}});
    expect_inert(r);
    EXPECT_NE(r.svg.find("<title>" + c.shown), std::string::npos) << c.shown;
    EXPECT_NE(r.svg.find(">" + c.shown + "</text>"), std::string::npos) << c.shown;
    EXPECT_EQ(r.svg.find(c.devices), std::string::npos) << c.shown;
  }
  // The golden of one, for xmllint.
  sweep::chart_data d;
  d.counts = {three_counts("<script>alert(1)</script>\"'&\xff\xef\xbf\xbe"), three_counts("/d/other")};
  expect_golden(sweep::svg_charts(d)[0].svg, std::string(GOLDEN_DIR) + "/svg-hostile.svg");
}

namespace {

// The charts of a sweep's file, read as `plot` reads it.
std::vector<std::string> names_of(const std::string& text) {
  sweep::chart_data d;
  std::string why;
  EXPECT_TRUE(sweep::read_charts(text, d, why)) << why;
  std::vector<std::string> names;
  for (const sweep::svg_chart& c : sweep::svg_charts(d)) {
    expect_inert(c);
    names.push_back(c.name);
  }
  return names;
}

std::string file_text(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Inputs at the edges: no point, one point, one count, figures that are
// not finite or are 0 on a log axis, a run of no slots or none that
// completed anything, a measure no cell has.
std::vector<std::pair<std::string, sweep::chart_data>> edges() {
  std::vector<std::pair<std::string, sweep::chart_data>> out;
  sweep::chart_data d = every_kind("/dev/sdb");
  d.counts[0].pts.clear();
  d.times[0].ops = {NAN};
  d.times[1].ops.clear();
  d.latencies = {sweep::distribution{}};
  for (sweep::heat_cell& c : d.maps[0].cells) c.p99_ms.reset();
  d.lat_runs[0].each.clear();
  out.emplace_back("nothing", d);
  d = every_kind("/dev/sdb");
  d.counts[0].pts.resize(1);
  d.counts[0].sat = {};
  d.times[0].ops.resize(1);
  d.times.resize(1);
  d.latencies.resize(1);
  d.latencies[0].write = {};
  d.latencies[0].all = d.latencies[0].read;
  for (sweep::slot_figures& s : d.lat_runs[0].each) s = slot(s.from_ns / 1000000, 0, 0);
  out.emplace_back("one", d);
  d = every_kind("/dev/sdb");
  for (sweep::point& p : d.counts[0].pts) {
    p.ops_lo = NAN;
    p.p50 = 0;
    p.p99 = -1;
    p.p999 = HUGE_VAL;
    p.r99 = NAN;
  }
  d.counts[0].pts[1].ops = NAN;
  d.maps[0].cells[0].ops = 0;
  d.maps[0].cells[1].p99_ms = NAN;
  d.times[0].ops = {HUGE_VAL, 0, -HUGE_VAL};
  d.lat_runs[0].ramp_s = 99;
  out.emplace_back("odd figures", d);
  return out;
}

}  // namespace

// Of the edges' inputs a chart of each kind still, its axes drawn, no
// figure in it that is not one; a line of no point drawn not at all.
TEST(svg, edges_drawn_whole) {
  for (const auto& [what, d] : edges()) {
    const std::vector<sweep::svg_chart> all = sweep::svg_charts(d);
    EXPECT_EQ(all.size(), 9u) << what;
    for (const sweep::svg_chart& c : all) {
      expect_inert(c);
      EXPECT_NE(c.svg.find("</text>"), std::string::npos) << what << ": " << c.name;
    }
    if (what != "nothing") continue;
    for (const sweep::svg_chart& c : all)
      if (c.name.rfind("heatmap", 0) != 0) {
        EXPECT_EQ(c.svg.find("<path"), std::string::npos) << c.name;
      }
  }
}

// A sweep's file read as `plot` reads it: a matrix's heat maps beside the
// other charts; a family of one block size draws none, as gnuplot's list.
TEST(svg, of_a_file) {
  const std::string text = file_text(std::string(GOLDEN_DIR) + "/../matrix-sweeps.jsonl");
  const std::vector<std::string> all = names_of(text);
  EXPECT_NE(std::find(all.begin(), all.end(), "heatmap-1-100read-100rand-ops"), all.end());
  std::string one;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.find("\"blksz\":4096,") != std::string::npos) one += line + "\n";
  for (const std::string& n : names_of(one)) EXPECT_EQ(n.find("heatmap"), std::string::npos) << n;
  EXPECT_EQ(names_of(one).front(), "throughput");
}

// An hour's run of 100 ms slots draws as a page can hold it: its latency
// over time in a thousand points at most, its heat map in 300 columns, each
// column's slots' histograms added; a stall of one slot in it still shows
// in the max line, as the largest of its column.
TEST(svg, an_hours_run) {
  sweep::lat_run r = a_run("/dev/sdb");
  r.each.clear();
  for (int k = 0; k < 36000; ++k) r.each.push_back(slot(k * 100, 100, 100000 + (k % 7) * 1000, k == 20000 ? 900000000 : 0));
  sweep::chart_data d;
  d.lat_runs = {r};
  const std::vector<sweep::svg_chart> all = sweep::svg_charts(d);
  ASSERT_EQ(all.size(), 2u);
  for (const sweep::svg_chart& c : all) {
    expect_inert(c);
    EXPECT_LT(c.svg.size(), 600000u) << c.name;
  }
  EXPECT_NE(all[0].title.find(", a point each 36 time slots (3600 ms)"), std::string::npos) << all[0].title;
  EXPECT_NE(all[1].title.find(", a column each 120 time slots (12000 ms)"), std::string::npos) << all[1].title;
  // The max line's highest point, at 900 ms on the axis's 1 s decade.
  EXPECT_NE(all[0].svg.find(">1 s</text>"), std::string::npos);
}

// A run that read and wrote: each direction's lines apart over time, and
// its heat map a panel each, of the direction's own operations; the same
// run as an earlier version wrote it, its directions without their
// buckets, drawn as one.
TEST(svg, reads_and_writes_apart) {
  sweep::chart_data d;
  d.lat_runs = {a_run_both("/dev/sdb")};
  std::vector<sweep::svg_chart> all = sweep::svg_charts(d);
  ASSERT_EQ(all.size(), 2u);
  for (const sweep::svg_chart& c : all) expect_inert(c);
  expect_golden(all[0].svg, std::string(GOLDEN_DIR) + "/svg-lattime-rw.svg");
  expect_golden(all[1].svg, std::string(GOLDEN_DIR) + "/svg-latheat-rw.svg");
  for (sweep::slot_figures& s : d.lat_runs[0].each) {
    s.read->buckets.clear();
    s.write->buckets.clear();
  }
  all = sweep::svg_charts(d);
  EXPECT_EQ(all[0].svg.find("writes"), std::string::npos);
  EXPECT_NE(all[0].svg.find(">p99</text>"), std::string::npos);
  EXPECT_EQ(all[1].svg.find("writes"), std::string::npos);
}

// Every chart of each fixture well-formed XML, as a page or a viewer parses
// it, hostile names and edges included.
using svg_drawn = scratch;
TEST_F(svg_drawn, well_formed) {
  std::vector<std::pair<std::string, sweep::chart_data>> all = edges();
  for (const std::string& name : {std::string("<script>alert(1)</script>"), std::string("a\"b'c&d\xff\xfe"),
                                  std::string("]]><!-- \x1b\xef\xbf\xbe")}) {
    sweep::chart_data d = every_kind(name);
    d.counts.push_back(three_counts("/d/other"));
    d.times.push_back(a_time("/d/other", 1));
    d.latencies.push_back(a_distribution("/d/other", 1));
    d.lat_runs.push_back(a_run_both(name));
    all.emplace_back(name, d);
  }
  std::string files;
  int k = 0;
  for (const auto& [what, d] : all)
    for (const sweep::svg_chart& c : sweep::svg_charts(d)) {
      const std::string p = at(std::to_string(++k) + ".svg");
      std::ofstream(p, std::ios::binary) << c.svg;
      files += " " + p;
    }
  EXPECT_EQ(std::system(("xmllint --noout" + files).c_str()), 0);
}
