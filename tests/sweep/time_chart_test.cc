#include "sweep/time_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/plot.h"
#include "sweep/read_back.h"
#include "sweep/written.h"

namespace {

using namespace written;

// The time chart's script: the user's texts (a device's name that tries
// to end the data block) only in the texts' block, shown as one line.
TEST(time_chart, time_script_golden) {
  std::vector<sweep::time_series> t;
  std::string why;
  ASSERT_TRUE(read_back::time_series(jfixture, t, why)) << why;
  expect_golden(sweep::time_script(t, "/charts/it's"), golden("plot-time-two.gp"));
  t.resize(2);
  expect_golden(sweep::time_script(t, "/charts/out"), golden("plot-time-one.gp"));
  // Counts of one workload whose iters --seconds set apart: one title,
  // the iters in the keys.
  t[1].iters = "200";
  const std::string s = sweep::time_script(t, "/charts/out");
  EXPECT_NE(s.find("\n1 copy, 100 iters\n2 copies, 200 iters\nravelor-sweep throughput over time: "
                   "70% reads, 100% random, 4 KiB blocks, blocks 0-25599, on /d/a.img\n"), std::string::npos) << s;
}

// Runs that succeeded draw every chart, whatever their length: a run
// shorter than one time slot is left out of the time chart, which says so
// in its title, and whose axes never have a width of 0.
TEST(time_chart, short_runs_still_draw) {
  sweep::time_series a, b;
  a.workload = b.workload = "70 100 4096 0 25600 7";
  a.devices = b.devices = "/d/a.img";
  a.fields = b.fields = {"70", "100", "4096", "0", "25600", "7", "100"};
  a.iters = b.iters = "100";
  a.copies = 1, b.copies = 2;
  a.slot_s = b.slot_s = 0.1;
  struct {
    std::vector<double> a, b;
    const char* note;
    const char* x;
  } cases[] = {
      {{}, {}, ", no run a whole time slot long (100 ms)\n", "set xrange [0:0.12]\n"},
      {{}, {500}, ", 1 of 2 runs left out: shorter than a time slot (100 ms)\n", "set xrange [0:0.12]\n"},
      {{400}, {500}, ", one time slot (100 ms) a run\n", "set xrange [0:0.12]\n"},
      {{400, 300}, {500}, " on /d/a.img\n", "set xrange [0:0.25]\n"},
  };
  for (const auto& c : cases) {
    a.ops = c.a;
    b.ops = c.b;
    const std::string ts = joined(sweep::time_script({a, b}, "/c/out"));
    EXPECT_NE(ts.find(c.note), std::string::npos) << ts;
    EXPECT_NE(ts.find(c.x), std::string::npos) << ts;
    EXPECT_EQ(ts.find("$t1 using") == std::string::npos, c.a.empty()) << ts;
    EXPECT_EQ(ts.find("plot NaN notitle") == std::string::npos, !c.a.empty() || !c.b.empty()) << ts;
  }
}

}  // namespace
