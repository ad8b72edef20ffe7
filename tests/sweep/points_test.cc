#include "sweep/points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "sweep/csv.h"
#include "sweep/plot.h"
#include "sweep/read_back.h"
#include "sweep/written.h"

namespace {

using namespace written;

// Whatever the fields that reach a chart hold, they reach gnuplot as lines
// of its data block of texts, each named by the code, and its code is the
// same as for plain ones but for how many lines a title takes.
TEST(points, user_text_is_never_code) {
  std::string payload = "x\nsystem(\"touch /tmp/F\")\n#'\nsystem('touch /tmp/F')\n# `touch /tmp/F` @m \\\" EOD\nEOD";
  for (int b = 0; b < 256; ++b) payload += static_cast<char>(b);
  const auto lines = [](const std::string& t) {
    std::vector<std::string> v;
    std::size_t from = 0;
    for (std::size_t nl; (nl = t.find('\n', from)) != std::string::npos; from = nl + 1)
      v.push_back(t.substr(from, nl - from));
    return v;
  };
  // The code, its texts' numbers and a title's lines as one; `texts` the
  // lines of the block of texts, `named` the highest number the code names.
  const auto code_of = [&](const std::string& t, std::size_t& texts, std::size_t& named) {
    std::vector<std::string> code;
    bool in = false;
    texts = named = 0;
    const std::regex ref(R"(\$text\[(\d+)\])"), title(R"(\$text\[\](\."\\n"\.\$text\[\]\[2:\])*)");
    for (const std::string& l : lines(t)) {
      if (l == "$text << EOD") {
        in = true;
      } else if (in && l.rfind("EOD", 0) == 0) {  // as gnuplot reads a block: to a line that begins so
        in = false;
      } else if (in) {
        ++texts;
      } else {
        for (std::sregex_iterator m(l.begin(), l.end(), ref), end; m != end; ++m)
          named = std::max<std::size_t>(named, std::stoul((*m)[1]));
        code.push_back(std::regex_replace(std::regex_replace(l, ref, "$$text[]"), title, "$$text[]"));
      }
    }
    return code;
  };
  for (const bool several : {false, true}) {
    std::vector<sweep::series> plain;
    std::string why;
    const std::string other =
        several ? row("9", "/d/c.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3") : std::string();
    ASSERT_TRUE(read_back::csv_series(sweep::csv_head() + row("7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3") + other,
                                plain, why));
    std::size_t want_texts = 0, want_named = 0;
    const std::vector<std::string> want = code_of(sweep::script(plain, "/c/out"), want_texts, want_named);
    EXPECT_EQ(want_named, want_texts);
    // Each of the workload's seven fields and the devices in turn.
    for (int field = 3; field <= 10; ++field) {
      std::string r = row("7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3");
      std::vector<std::string> f;
      for (std::size_t from = 0, c;; from = c + 1) {
        c = r.find(',', from);
        f.push_back(r.substr(from, c == std::string::npos ? std::string::npos : c - from));
        if (c == std::string::npos) break;
      }
      f[static_cast<std::size_t>(field)] = csv_quoted(payload);
      std::string bad;
      for (std::size_t i = 0; i < f.size(); ++i) bad += (i ? "," : "") + f[i];
      std::vector<sweep::series> s;
      ASSERT_TRUE(read_back::csv_series(sweep::csv_head() + bad + other, s, why)) << field << ": " << why;
      std::size_t texts = 0, named = 0;
      const std::string t = sweep::script(s, "/c/out");
      EXPECT_EQ(code_of(t, texts, named), want) << "field " << field;
      EXPECT_EQ(named, texts) << "field " << field;
    }
  }
}

// What gnuplot is given, exactly: the data blocks, the saturation points
// and both charts in both formats.
TEST(points, script_golden) {
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(fixture, s, why)) << why;
  expect_golden(sweep::script(s, "/charts/it's"), golden("plot-two.gp"));
  s.resize(1);
  s[0].sat = {true, 0};  // never saturates: nothing marked
  expect_golden(sweep::script(s, "/charts/out"), golden("plot-one.gp"));
}

// Runs that succeeded draw every chart, whatever their length: one too
// short for the driver to time (inf ops/s) still makes its series, and a
// chart with one copy count or none says so in its title and draws only
// what has points.
TEST(points, short_runs_still_draw) {
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(read_back::csv_series(sweep::csv_head() + row("7", "/d/a.img", 1, 1, "inf", "inf", "0.1", "0.2", "0.3") +
                                  row("7", "/d/a.img", 1, 2, "inf", "inf", "0.1", "0.2", "0.3"),
                              s, why)) << why;
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].pts.empty());
  std::string t = joined(sweep::script(s, "/c/out"));
  EXPECT_NE(t.find(", no run long enough for the driver to time\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("$s1 using"), std::string::npos) << t;
  EXPECT_NE(t.find("plot NaN notitle\n"), std::string::npos) << t;
  ASSERT_TRUE(read_back::csv_series(sweep::csv_head() + row("7", "/d/a.img", 2, 1, "10.0", "40.0", "0.1", "0.2", "0.3") +
                                  row("7", "/d/a.img", 2, 2, "12.0", "48.0", "0.1", "0.2", "0.3"),
                              s, why)) << why;
  t = joined(sweep::script(s, "/c/out"));
  EXPECT_NE(t.find(", one copy count\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("NaN notitle"), std::string::npos) << t;
}

// The reads' and the writes' p99 are lines of a workload that did both;
// beside it a workload of writes alone has its p99 alone, which is its
// writes'.
TEST(points, directions_apart_only_where_both) {
  const auto pt = [](int copies, double ops, double r99, double w99) {
    sweep::point p;
    p.copies = copies;
    p.runs = 1;
    p.ops = ops;
    p.p50 = 0.1;
    p.p99 = 0.5;
    p.p999 = 0.9;
    p.r99 = r99;
    p.w99 = w99;
    return p;
  };
  std::vector<sweep::series> s(2);
  s[0].workload = "70 100 4096 0 25600 7 10";
  s[0].pts = {pt(1, 1000, 0.4, 0.6), pt(2, 1800, 0.45, 0.7)};
  s[1].workload = "0 100 4096 0 25600 7 10";
  s[1].pts = {pt(1, 900, NAN, 0.5), pt(2, 1500, NAN, 0.55)};
  const std::string t = sweep::script(s, "/c/out");
  const auto count = [&](const std::string& what) {
    std::size_t n = 0;
    for (std::size_t at = t.find(what); at != std::string::npos; at = t.find(what, at + 1)) ++n;
    return n;
  };
  // Each chart is drawn twice, as .png and .svg.
  EXPECT_EQ(count("$s1 using 2:11 "), 2u) << t;
  EXPECT_EQ(count("$s1 using 2:12 "), 2u) << t;
  EXPECT_EQ(count("$s2 using 2:11 "), 0u) << t;
  EXPECT_EQ(count("$s2 using 2:12 "), 0u) << t;
  EXPECT_EQ(count("$s2 using 2:9 "), 2u) << t;
}

}  // namespace
