#include "sweep/plot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "sweep/format.h"

namespace {

// Rows as the sweep writes them, of the columns the charts read; the
// rest are left empty.
std::string row(const std::string& seed, const std::string& devs, int copies, int repeat, const char* ops,
                const char* kib, const char* p50, const char* p99, const char* p999, const char* status = "ok") {
  return "2024-03-05T14:07:09Z,node7,1.03,70,100,4096,0,25600," + seed + ",100," + devs + "," +
         std::to_string(copies) + "," + std::to_string(repeat) + ",0.5," + ops + "," + kib +
         ",0.4," + p50 + ",0.6," + p99 + "," + p999 + ",2.0,3.0,0.1,900.0,1100.0," + status + "," +
         (std::string(status) == "ok" ? "" : "\"it failed, so\"") + "\n";
}

// Two workloads, the second on two devices; repeats of a count with a
// spread; a failed run; the header again where another sweep appended.
const std::string fixture =
    sweep::csv_head() + row("7", "/d/a.img", 1, 1, "1000.000", "4000.000", "0.100000", "0.200000", "0.300000") +
    row("7", "/d/a.img", 1, 2, "1200.000", "4800.000", "0.110000", "0.220000", "0.330000") +
    row("7", "/d/a.img", 1, 3, "900.000", "3600.000", "0.090000", "0.180000", "0.270000") +
    row("7", "/d/a.img", 2, 1, "", "", "", "", "", "failed") +
    row("7", "/d/a.img", 2, 2, "2000.000", "8000.000", "0.100000", "0.400000", "0.500000") +
    sweep::csv_head() +
    row("\"rec,lat=1\"", "/d/a.img /d/b.img", 4, 1, "5000.000", "20000.000", "0.700000", "1.500000", "2.000000") +
    row("7", "/d/a.img", 4, 1, "2100.000", "8400.000", "0.300000", "0.900000", "1.200000") +
    row("\"rec,lat=1\"", "/d/a.img /d/b.img", 8, 1, "5100.000", "20400.000", "1.400000", "3.000000", "4.000000");

std::string golden(const char* name) {
  std::ifstream in(std::string(GOLDEN_DIR) + "/" + name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(plot, series_of_a_csv) {
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(fixture, s, why)) << why;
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

TEST(plot, not_a_csv_of_the_sweep) {
  struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "no header line"},
      {"time,host\n1,2\n", "no column read_pct in its header"},
      {sweep::csv_head() + "1,2,3\n", "line 2 is not a row of the header's 28 columns"},
      {sweep::csv_head() + row("\"7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
       "line 2 is not a row of the header's 28 columns"},
      {sweep::csv_head() + row("7", "/d/a.img", 0, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
       "line 2 has no copy count"},
      {sweep::csv_head(), "no good runs in it"},
      {sweep::csv_head() + row("7", "/d/a.img", 2, 1, "", "", "", "", "", "failed"), "no good runs in it"},
  };
  for (const auto& c : cases) {
    std::vector<sweep::series> s;
    std::string why;
    EXPECT_FALSE(sweep::read_csv(c.text, s, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // Windows' line ends and a blank line at the end are read alike.
  std::string crlf;
  for (const char ch : fixture) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
  std::vector<sweep::series> a, b;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(crlf + "\r\n", a, why)) << why;
  ASSERT_TRUE(sweep::read_csv(fixture, b, why)) << why;
  EXPECT_EQ(sweep::script(a, "/c/out"), sweep::script(b, "/c/out"));
}

// What gnuplot is given, exactly: the data blocks, the saturation points
// and both charts in both formats.
TEST(plot, script_golden) {
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(fixture, s, why)) << why;
  EXPECT_EQ(sweep::script(s, "/charts/it's"), golden("plot-two.gp"));
  s.resize(1);
  s[0].sat = {true, 0};  // never saturates: nothing marked
  EXPECT_EQ(sweep::script(s, "/charts/out"), golden("plot-one.gp"));
}

}  // namespace
