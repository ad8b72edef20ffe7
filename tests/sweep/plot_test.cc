#include "sweep/plot.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <tuple>

#include "platform/files.h"
#include "sweep/csv.h"
#include "sweep/spell.h"

namespace {

// Rows as the sweep writes them, of the columns the charts read; the
// rest are left empty but what was asked: 100 iters (`asked`, the
// columns after the reads' and writes' latencies: "" for an earlier
// version's rows).
const std::string unchecked = ",,,,,,,100,,";
std::string row(const std::string& seed, const std::string& devs, int copies, int repeat, const char* ops,
                const char* kib, const char* p50, const char* p99, const char* p999, const char* status = "ok",
                const std::string& asked = unchecked) {
  return "2024-03-05T14:07:09Z,node7,1.03,70,100,4096,0,25600," + seed + ",100," + devs + "," +
         std::to_string(copies) + "," + std::to_string(repeat) + ",0.5," + ops + "," + kib +
         ",0.4," + p50 + ",0.6," + p99 + "," + p999 + ",2.0,3.0,0.1,900.0,1100.0," + status + "," +
         (std::string(status) == "ok" ? "" : "\"it failed, so\"") + ",-," + std::string(10, ',') + asked + "\n";
}

// `r`, a row without quotes, with field `i` (from 0) set to `v`.
std::string with_field(const std::string& r, std::size_t i, const std::string& v) {
  std::size_t from = 0;
  for (std::size_t k = 0; k < i; ++k) from = r.find(',', from) + 1;
  const std::size_t to = std::min(r.find(',', from), r.find('\n', from));
  return r.substr(0, from) + v + r.substr(to);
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

// A field as the sweep writes it when it must: quoted, quotes doubled.
std::string csv_quoted(const std::string& s) {
  std::string q = "\"";
  for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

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

// A checked sweep's CSV draws as any.
TEST(plot, series_of_a_checked_csv) {
  std::string checked = fixture;
  for (std::size_t at; (at = checked.find(unchecked + "\n")) != std::string::npos;)
    checked.replace(at, unchecked.size(), ",80,0,0,0,0,0,100,,");
  std::vector<sweep::series> a, b;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(checked, a, why)) << why;
  ASSERT_TRUE(sweep::read_csv(fixture, b, why)) << why;
  EXPECT_EQ(sweep::script(a, "/c/out"), sweep::script(b, "/c/out"));
}

// A series is the workload the user gave: the runs of a --seconds sweep,
// each count's of its own iters, are one, named without iters; the same
// workload asked for other iters or seconds is another.
TEST(plot, series_of_what_was_asked) {
  const auto run = [](int copies, const char* iters, const char* asked) {
    return with_field(row("7", "/d/a.img", copies, 1, "1000.000", "4000.000", "0.1", "0.2", "0.3", "ok", asked),
                      9, iters);
  };
  const std::string text = sweep::csv_head() + run(1, "4012", ",,,,,,,100,2,") + run(2, "7151", ",,,,,,,100,2,") +
                           run(4, "9977", ",,,,,,,100,2,1") + run(1, "100", ",,,,,,,100,,") +
                           run(2, "100", ",,,,,,,100,,1") + run(1, "30877", ",,,,,,,100,10,") +
                           run(1, "7788", ",,,,,,,50,2,");
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(text, s, why)) << why;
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
    ASSERT_TRUE(sweep::read_csv(text, s, why)) << why;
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
  EXPECT_FALSE(sweep::read_csv(head + run("7", 1, "100", ",80,0"), s, why));
  EXPECT_EQ(why, "line 2 is not a row of the header's 40 columns");
  EXPECT_FALSE(sweep::read_csv(sweep::csv_head() + run("7", 1, "100"), s, why));
  EXPECT_EQ(why, "line 2 is not a row of the header's 49 columns");
}

TEST(plot, not_a_csv_of_the_sweep) {
  struct {
    std::string text;
    const char* why;
  } cases[] = {
      {"", "no header line"},
      {"time,host\n1,2\n", "no column read_pct in its header"},
      {sweep::csv_head() + "1,2,3\n", "line 2 is not a row of the header's 49 columns"},
      {sweep::csv_head() + row("\"7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
       "line 2 is not a row of the header's 49 columns"},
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

// Quoted fields read back as they were written, quotes, commas and line
// breaks and all.
TEST(plot, quoted_fields_read_back) {
  for (const std::string dev : {"/d/a\"b.img", "/d/\"a\"\"b\"", "/d/a,b.img", "/d/a\nb\r\n.img", "\""}) {
    std::vector<sweep::series> s;
    std::string why;
    ASSERT_TRUE(sweep::read_csv(sweep::csv_head() +
                                    row("7", csv_quoted(dev), 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3"),
                                s, why))
        << dev << ": " << why;
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0].devices, dev);
  }
}

// A chart shows one line of plain text: control characters and bytes of
// no UTF-8 character are U+FFFD, every character else as it is.
TEST(plot, text_as_shown) {
  const std::string r = "\xEF\xBF\xBD";
  struct {
    std::string in, out;
  } cases[] = {
      {"/d/a.img 'x' \"y\" \\ `z` @m", "/d/a.img 'x' \"y\" \\ `z` @m"},
      {"a\nb\rc\td", "a" + r + "b" + r + "c" + r + "d"},
      {std::string("a\0b\x1f\x7f", 5), "a" + r + "b" + r + r},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE"},
      {"\xC2\x85\xC2\x9F\xC2\xA0", r + r + "\xC2\xA0"},  // C1 controls; no-break space
      {"\xC3", r},                                             // cut short
      {"\xC3x", r + "x"},
      {"\xC0\xAF", r + r},                                    // overlong
      {"\xE0\x80\xAF", r + r + r},
      {"\xED\xA0\x80", r + r + r},                           // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},                  // past U+10FFFF
      {"\xFF\xFE", r + r},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::shown(c.in), c.out) << c.in;
  // A file's name keeps its bytes, but for control characters.
  EXPECT_EQ(sweep::shown("/c/\xFF\xC3 \n", false), "/c/\xFF\xC3 " + r);
  // Every byte alike.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string want;
  for (int b = 0; b < 256; ++b) want += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : r;
  EXPECT_EQ(sweep::shown(all), want);
}

TEST(plot, prefix_with_a_control_character) {
  EXPECT_EQ(sweep::bad_prefix("/c/it's `x` @m \"\\ \xFF\xC3 \xE2\x82\xAC"), "");
  EXPECT_EQ(sweep::bad_prefix("/c/a\nb"),
            "--plot: the charts' prefix has a control character (0x0a), which their names cannot hold");
  EXPECT_NE(sweep::bad_prefix("/c/a\x7f"), "");
  EXPECT_NE(sweep::bad_prefix("/c/a\x01"), "");
}

// Whatever the fields that reach a chart hold, they reach gnuplot as lines
// of its data block of texts, each named by the code, and its code is the
// same as for plain ones but for how many lines a title takes.
TEST(plot, user_text_is_never_code) {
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
    ASSERT_TRUE(sweep::read_csv(sweep::csv_head() + row("7", "/d/a.img", 1, 1, "1.000", "4.000", "0.1", "0.2", "0.3") + other,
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
      ASSERT_TRUE(sweep::read_csv(sweep::csv_head() + bad + other, s, why)) << field << ": " << why;
      std::size_t texts = 0, named = 0;
      const std::string t = sweep::script(s, "/c/out");
      EXPECT_EQ(code_of(t, texts, named), want) << "field " << field;
      EXPECT_EQ(named, texts) << "field " << field;
    }
  }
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

// A JSON line as the sweep writes it, of what the time chart reads.
std::string jline(const std::string& dev, int copies, const std::string& status, const std::string& series) {
  return "{\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"100\"," + dev + "],\"copies\":" +
         std::to_string(copies) + ",\"status\":\"" + status + "\",\"series\":" + series + "}\n";
}

// The first good run of each count of each workload, by workload in the
// order they appear and then by count; only the bins the run held whole.
const std::string jfixture =
    jline("\"/d/a.img\"", 2, "ok", "{\"slot_ms\":100.000000,\"whole\":3,\"ops_per_sec\":[150.000,150.000,50.000,20.000]}") +
    jline("\"/d/a.img\"", 2, "ok", "{\"slot_ms\":100.000000,\"whole\":1,\"ops_per_sec\":[1.000]}") +
    jline("\"/d/a.img\"", 1, "failed", "null") +
    jline("\"/d/a.img\"", 1, "ok", "{\"slot_ms\":50.000000,\"whole\":2,\"ops_per_sec\":[100.000,null]}") +
    jline("\"/d/a.img\"", 4, "ok", "null") +
    "\r\n" +
    jline("\"/d/x\\\"y\\nEOD\"", 8, "ok", "{\"slot_ms\":1000.000000,\"whole\":1,\"ops_per_sec\":[7.500]}");

TEST(plot, time_lines_of_json_lines) {
  std::vector<sweep::time_line> t;
  std::string why;
  ASSERT_TRUE(sweep::read_json_lines(jfixture, t, why)) << why;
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
    EXPECT_FALSE(sweep::read_json_lines(c.text, t, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
  // Runs without series are no error, and no line.
  ASSERT_TRUE(sweep::read_json_lines(jline("\"/d\"", 1, "ok", "null"), t, why)) << why;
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
  std::vector<sweep::time_line> t;
  std::string why;
  ASSERT_TRUE(sweep::read_json_lines(text, t, why)) << why;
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

// The time chart's script: the user's texts (a device's name that tries
// to end the data block) only in the texts' block, shown as one line.
TEST(plot, time_script_golden) {
  std::vector<sweep::time_line> t;
  std::string why;
  ASSERT_TRUE(sweep::read_json_lines(jfixture, t, why)) << why;
  EXPECT_EQ(sweep::time_script(t, "/charts/it's"), golden("plot-time-two.gp"));
  t.resize(2);
  EXPECT_EQ(sweep::time_script(t, "/charts/out"), golden("plot-time-one.gp"));
  // Counts of one workload whose iters --seconds set apart: one title,
  // the iters in the keys.
  t[1].iters = "200";
  const std::string s = sweep::time_script(t, "/charts/out");
  EXPECT_NE(s.find("\n1 copy, 100 iters\n2 copies, 200 iters\nravelor-sweep throughput over time: "
                   "70% reads, 100% random, 4 KiB blocks, blocks 0-25599, on /d/a.img\n"), std::string::npos) << s;
}

// A title says the workload in words; what is no workload the sweep could
// have run stays as it was given.
TEST(plot, workload_in_words) {
  using v = std::vector<std::string>;
  struct {
    v fields;
    const char* want;
  } cases[] = {
      {{"70", "100", "4096", "0", "65536", "7", "20000"},
       "70% reads, 100% random, 4 KiB blocks, blocks 0-65535, 20000 ops per copy, on /dev/loop3"},
      {{"0", "0", "1048576", "16", "17", "1", "1"},
       "0% reads, 0% random, 1 MiB blocks, blocks 16-16, 1 op per copy, on /dev/loop3"},
      {{"100", "50", "512", "0", "10", "7", "3"},
       "100% reads, 50% random, 512 bytes blocks, blocks 0-9, 3 ops per copy, on /dev/loop3"},
      {{"70", "100", "4096", "0", "65536", "7", ""},
       "70% reads, 100% random, 4 KiB blocks, blocks 0-65535, on /dev/loop3"},
      {{"101", "100", "4096", "0", "65536", "7", "1"}, "101 100 4096 0 65536 7 1 on /dev/loop3"},
      {{"70", "100", "4096", "9", "9", "7", "1"}, "70 100 4096 9 9 7 1 on /dev/loop3"},
      {{"70", "100", "4k", "0", "9", "7", "1"}, "70 100 4k 0 9 7 1 on /dev/loop3"},
      {{"70", "100", "0", "0", "9", "7", "1"}, "70 100 0 0 9 7 1 on /dev/loop3"},
      {{"70", "100", "4096"}, "70 100 4096 on /dev/loop3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::words(c.fields, "/dev/loop3"), c.want) << c.want;
}

// Ticks a reader takes in at once: round steps in plain digits or with
// k and M, latencies with their unit.
TEST(plot, readable_ticks) {
  struct {
    double v;
    const char* want;
  } si[] = {{0, "0"}, {2.5, "2.5"}, {999, "999"}, {20000, "20k"}, {102500, "102.5k"}, {1200000, "1.2M"},
            {1250000, "1.25M"}, {3e9, "3G"}};
  for (const auto& c : si) EXPECT_EQ(sweep::si(c.v), c.want) << c.v;
  struct {
    double ms;
    const char* want;
  } lat[] = {{0.0005, "500 ns"}, {0.002, "2 \u00b5s"}, {0.02, "20 \u00b5s"}, {0.5, "500 \u00b5s"},
             {1, "1 ms"}, {1.5, "1.5 ms"}, {200, "200 ms"}, {2000, "2 s"}};
  for (const auto& c : lat) EXPECT_EQ(sweep::latency_text(c.ms), c.want) << c.ms;
  const auto labels = [](const sweep::axis& a) {
    std::string s;
    for (const sweep::tick& t : a.ticks) s += (s.empty() ? "" : " ") + t.text;
    return s;
  };
  // From 0 to a round figure past the highest point, with room above it.
  EXPECT_EQ(labels(sweep::linear_axis(38438)), "0 10k 20k 30k 40k 50k");
  EXPECT_DOUBLE_EQ(sweep::linear_axis(38438).hi, 50000);
  EXPECT_EQ(labels(sweep::linear_axis(1150000)), "0 250k 500k 750k 1M 1.25M");
  EXPECT_EQ(labels(sweep::linear_axis(0)), "0 0.2 0.4 0.6 0.8 1 1.2");
  // 1, 2 and 5 of each decade with room around the points; the decades
  // alone over more than three.
  EXPECT_EQ(labels(sweep::latency_axis(0.066, 5.6)), "20 \u00b5s 50 \u00b5s 100 \u00b5s 200 \u00b5s 500 \u00b5s 1 ms 2 ms 5 ms 10 ms");
  EXPECT_DOUBLE_EQ(sweep::latency_axis(0.066, 5.6).lo, 0.02);
  EXPECT_DOUBLE_EQ(sweep::latency_axis(0.066, 5.6).hi, 10);
  EXPECT_EQ(labels(sweep::latency_axis(0.05, 90)), "10 \u00b5s 100 \u00b5s 1 ms 10 ms 100 ms 1 s");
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
  ASSERT_TRUE(sweep::read_distributions(text, d, why)) << why;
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
  EXPECT_EQ(sweep::distribution_script(d, "/charts/out"), golden("plot-distribution.gp"));
  EXPECT_FALSE(sweep::read_distributions(run(1, "ok", "null", none), d, why));
  EXPECT_EQ(why, "line 1 has no histograms of the sweep: a count is missing or not a whole number");
}

}  // namespace

// A title in lines that fit its chart: broken at blanks, after a path's
// slashes, or else between characters, never inside one; a text of many
// lines keeps its beginning and the end of a device's name.
TEST(plot, titles_wrapped) {
  const std::string path = "/srv/ravelor/build/default/bin/scratch/one/two/three/four/five/six/seven/x.img";
  const std::string deep = [] {
    std::string d;
    for (int k = 0; k < 150; ++k) d += "/folder" + std::to_string(k);
    return d + "/end.img";
  }();
  struct {
    std::string text;
    int px;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 900, {"short"}},
      {"", 900, {""}},
      {"aaaa bbbb cccc", 80, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbb   cccc", 80, {"aaaa bbbb   ", "cccc"}},
      {"on " + path, 300,
       {"on /srv/ravelor/build/default/bin/scratch/one/", "two/three/four/five/six/seven/x.img"}},
      {"aaaaaaaaaaaaaaaaaaaa", 80, {"aaaaaaaaaa", "aaaaaaaaaa"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 24, {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}},
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 30, {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xE4\xB8\xAD"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::wrap(c.text, c.px), c.lines) << c.text;
  // The lines of a title read as one are the title.
  const std::string title = "ravelor-sweep throughput over time: 70% reads, 100% random, 4 KiB blocks, on " + path;
  std::string back;
  for (const std::string& l : sweep::wrap(title, 300)) back += l;
  EXPECT_EQ(back, title);
  const std::vector<std::string> w = sweep::wrap("ravelor-sweep latency: on " + deep, 900);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0].rfind("ravelor-sweep latency: on /folder0/", 0), 0u) << w[0];
  EXPECT_EQ(w[2], "\u2026");
  EXPECT_EQ(w[5].substr(w[5].size() - 8), "/end.img");
  // The lines left show the text's end as it was, every byte of it.
  std::string tail = w[3] + w[4] + w[5];
  EXPECT_EQ(deep.substr(deep.size() - tail.size()), tail);
}

// Runs that succeeded draw every chart, whatever their length: one too
// short for the driver to time (inf ops/s) still makes its series, and a
// chart with one copy count or none says so in its title and draws only
// what has points; a run shorter than one time slot is left out of the
// time chart, whose axes never have a width of 0.
TEST(plot, short_runs_still_draw) {
  // A script with the lines of its titles read as one.
  const auto joined = [](std::string t) {
    for (std::size_t at; (at = t.find("\n ")) != std::string::npos;) t.erase(at, 2);
    return t;
  };
  std::vector<sweep::series> s;
  std::string why;
  ASSERT_TRUE(sweep::read_csv(sweep::csv_head() + row("7", "/d/a.img", 1, 1, "inf", "inf", "0.1", "0.2", "0.3") +
                                  row("7", "/d/a.img", 1, 2, "inf", "inf", "0.1", "0.2", "0.3"),
                              s, why)) << why;
  ASSERT_EQ(s.size(), 1u);
  EXPECT_TRUE(s[0].pts.empty());
  std::string t = joined(sweep::script(s, "/c/out"));
  EXPECT_NE(t.find(", no run long enough for the driver to time\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("$s1 using"), std::string::npos) << t;
  EXPECT_NE(t.find("plot NaN notitle\n"), std::string::npos) << t;
  ASSERT_TRUE(sweep::read_csv(sweep::csv_head() + row("7", "/d/a.img", 2, 1, "10.0", "40.0", "0.1", "0.2", "0.3") +
                                  row("7", "/d/a.img", 2, 2, "12.0", "48.0", "0.1", "0.2", "0.3"),
                              s, why)) << why;
  t = joined(sweep::script(s, "/c/out"));
  EXPECT_NE(t.find(", one copy count\n"), std::string::npos) << t;
  EXPECT_EQ(t.find("NaN notitle"), std::string::npos) << t;

  sweep::time_line a, b;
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

// What plot reads: up to a line longer than any the sweep writes, which
// it names; the bound itself is no error.
TEST(plot, input_of_bounded_lines) {
  std::string file, why, text;
  const std::string body = "12345678\n1234567890\n";
  ASSERT_TRUE(plat::write_temp(plat::temp_dir(), "ravelor-plot-test", body, file, why)) << why;
  EXPECT_TRUE(sweep::read_input(file, 10, text, why)) << why;
  EXPECT_EQ(text, body);
  EXPECT_FALSE(sweep::read_input(file, 9, text, why));
  EXPECT_EQ(why, file + ": line 2 is longer than 9 bytes, which no line of a sweep is");
  plat::remove_file(file);
  EXPECT_FALSE(sweep::read_input(plat::temp_dir(), 10, text, why));
  EXPECT_EQ(why, plat::temp_dir() + " is not a regular file (a folder): plot reads the CSV or JSON lines of a sweep");
}

// The throughput axis shows every run: a count whose best run is far above
// its median still has its error bar within the axis, and the right axis
// of MiB/s is there only where every series moves one block size an
// operation.
TEST(plot, throughput_axes) {
  // The fields of ops/s, KiB/s of each run: 4 KiB an operation, or 8.
  const auto csv = [](const std::vector<std::tuple<const char*, int, const char*, const char*>>& runs) {
    std::string t = sweep::csv_head();
    int k = 0;
    for (const auto& [seed, copies, ops, kib] : runs)
      t += row(seed, "/d/a.img", copies, ++k, ops, kib, "0.1", "0.2", "0.3");
    return t;
  };
  // The top of the left axis, and the right axis's label or "".
  const auto axes = [](const std::string& text, double& top, std::string& right) {
    std::vector<sweep::series> s;
    std::string why;
    ASSERT_TRUE(sweep::read_csv(text, s, why)) << why;
    const std::string t = sweep::script(s, "/c/out");
    const std::size_t at = t.find("set yrange [0:");
    ASSERT_NE(at, std::string::npos) << t;
    top = std::stod(t.substr(at + 14));
    const std::size_t y2 = t.find("set y2label '");
    right = y2 == std::string::npos ? "" : t.substr(y2 + 13, t.find('\'', y2 + 13) - y2 - 13);
  };
  struct {
    std::vector<std::tuple<const char*, int, const char*, const char*>> runs;
    double highest;
    const char* right;
  } cases[] = {
      // A median of 1000 ops/s, its best run 9000.
      {{{"7", 1, "1000.0", "4000.0"}, {"7", 1, "900.0", "3600.0"}, {"7", 1, "9000.0", "36000.0"},
        {"7", 2, "1500.0", "6000.0"}},
       9000, "MiB/s (4 KiB an operation)"},
      {{{"7", 1, "1000.0", "4000.0"}, {"8", 1, "1000.0", "4000.0"}, {"8", 2, "1800.0", "7200.0"}},
       1800, "MiB/s (4 KiB an operation)"},
      // Two workloads of 4 and 8 KiB an operation: ops/s alone.
      {{{"7", 1, "1000.0", "4000.0"}, {"8", 1, "1000.0", "8000.0"}, {"8", 2, "1800.0", "14400.0"}}, 1800, ""},
      // Within one series too.
      {{{"7", 1, "1000.0", "4000.0"}, {"7", 2, "1000.0", "8000.0"}}, 1000, ""},
  };
  for (const auto& c : cases) {
    double top = 0;
    std::string right;
    axes(csv(c.runs), top, right);
    EXPECT_GE(top, c.highest) << csv(c.runs);
    EXPECT_LT(top, c.highest * 1.5) << csv(c.runs);
    EXPECT_EQ(right, c.right) << csv(c.runs);
  }
}

// The distribution has a panel for the reads and one for the writes only
// where a count's runs did both: a read-only workload's, or a write-only
// one's, is one panel of all its operations.
TEST(plot, distribution_panels) {
  const auto dir = [](int n) {
    return n == 0 ? std::string("{\"ops\":0,\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":0,\"min\":0,\"max\":0,"
                                "\"sum\":0,\"sub_buckets\":64,\"buckets\":[]}}")
                  : "{\"ops\":" + std::to_string(n) + ",\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":" +
                        std::to_string(n) + ",\"min\":100,\"max\":100,\"sum\":0,\"sub_buckets\":64,\"buckets\":[[100," +
                        std::to_string(n) + "]]}}";
  };
  const auto run = [&](int copies, int reads, int writes) {
    return "{\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"100\",\"/d/a.img\"],\"copies\":" +
           std::to_string(copies) + ",\"status\":\"ok\",\"read\":" + dir(reads) + ",\"write\":" + dir(writes) + "}\n";
  };
  struct {
    std::string text;
    bool three;
  } cases[] = {
      {run(1, 5, 0) + run(2, 5, 0), false},
      {run(1, 0, 5) + run(2, 0, 5), false},
      {run(1, 5, 0) + run(2, 0, 5), false},
      {run(1, 5, 0) + run(2, 5, 0) + run(2, 0, 5), true},
      {run(1, 5, 3), true},
  };
  for (const auto& c : cases) {
    std::vector<sweep::distribution> d;
    std::string why;
    ASSERT_TRUE(sweep::read_distributions(c.text, d, why)) << why;
    const std::string t = sweep::distribution_script(d, "/c/out");
    EXPECT_EQ(t.find("set multiplot layout 1,3 ") != std::string::npos, c.three) << c.text;
    EXPECT_EQ(t.find("set title 'reads'\n") != std::string::npos, c.three) << c.text;
    EXPECT_EQ(t.find(c.three ? " size 1500,600 " : " size 1000,600 ") != std::string::npos, true) << c.text;
    EXPECT_EQ(t.find("set multiplot") == std::string::npos, !c.three) << c.text;
  }
}

// A key's entry within what gnuplot draws: a long one names its devices by
// their last path parts, never splits a character, and is left as it is
// where it fits.
TEST(plot, key_entries_fitted) {
  const std::string words = "p99: 70% reads, 100% random, 4 KiB blocks, on ";
  struct {
    std::string text;
    std::size_t chars;
    std::string want;
  } cases[] = {
      {words + "/d/a.img", 60, words + "/d/a.img"},
      {words + "/srv/some/long/folder/x.img", 61, words + "\u2026/folder/x.img"},
      {words + "/srv/some/long/folder/x.img", 60, words + "\u2026/x.img"},
      // No room after the workload: its beginning.
      {words + "/srv/some/long/folder/x.img", 40, words.substr(0, 38) + "\u2026"},
      {"70 100 4096 0 25600 no-devices-named-here", 21, "70 100 4096 0 25600\u2026"},
      // Characters counted as gnuplot does, two bytes one, three two, and
      // kept whole.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9\xC3\xA9\u2026"},
      {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 7, "\xEF\xBF\xBD\xEF\xBF\xBD\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::fitted(c.text, c.chars), c.want) << c.text << " in " << c.chars;
}
