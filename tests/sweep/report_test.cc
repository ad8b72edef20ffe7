#include "sweep/report.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "common/text.h"
#include "record/json.h"
#include "sweep/diskview.h"
#include "sweep/jsonl.h"
#include "sweep/jsonl_read.h"
#include "sweep/markup.h"
#include "sweep/row.h"
#include "sweep/runs.h"
#include "sweep/spell.h"

namespace {

// A host's account of itself as the JSON lines carry it, with `model` as
// its device's model and a fact of a later version beside the rest.
std::string about(const std::string& host, const std::string& model) {
  return "[{\"host\":" + rec::json::quote(host) +
         ",\"system\":\"Linux 6.1.0\",\"cpu\":{\"model\":\"Xeon\",\"count\":8},\"devices\":[{\"path\":\"/s/x.img\","
         "\"type\":\"file\",\"model\":" + rec::json::quote(model) + ",\"scheduler\":\"mq-deadline\"}]}]";
}

std::string page_of(const std::vector<sweep::row>& rows) {
  sweep::report_maker m("out.jsonl");
  for (const sweep::row& r : rows) m.add(r);
  return sweep::report_page({m.made()}, nullptr);
}

bool utf8(const std::string& s) {
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = rav::utf8_char(std::string_view(s).substr(i), cp);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

// Whatever a file's names hold, the page shows them as text: in the host,
// the devices, a failed run's error, the hosts' account and the version,
// markup's characters are references and bytes of no UTF-8 are shown;
// nothing of them is markup, and the page is UTF-8 throughout.
TEST(report, names_from_the_files_are_text) {
  const std::string hostile[] = {"<script>alert(1)</script>", "\"><img src=x onerror=alert(2)>", "it's & <b>",
                                 "bad\xff\xfe byte", "<SCRIPT>"};
  for (const std::string& h : hostile) {
    sweep::row good = sweep::row_of(good_run()), failed = sweep::row_of(failed_run());
    for (sweep::row* r : {&good, &failed}) {
      r->host = h;
      r->devices = {"/s/" + h + ".img"};
      r->version = h;
      r->about = about(h, h);
    }
    failed.why = "copy 1 failed: " + h;
    const std::string page = page_of({good, failed});
    EXPECT_EQ(page.find(h), std::string::npos) << h;
    EXPECT_NE(page.find(sweep::markup(h)), std::string::npos) << h;
    EXPECT_NE(page.find(sweep::markup("copy 1 failed: " + h)), std::string::npos) << h;
    EXPECT_EQ(lower(page).find("<script"), std::string::npos) << h;
    EXPECT_EQ(lower(page).find("<img"), std::string::npos) << h;
    EXPECT_TRUE(utf8(page)) << h;
  }
}

// The page fetches nothing and runs nothing: its policy says so to the
// browser, whatever slipped into it.
TEST(report, the_page_runs_and_fetches_nothing) {
  const std::string page = page_of({sweep::row_of(good_run())});
  EXPECT_EQ(page.rfind("<!DOCTYPE html>\n", 0), 0u);
  EXPECT_NE(page.find("<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src "
                      "'unsafe-inline'; img-src data:\">"),
            std::string::npos);
  for (const char* none : {"<script", "<link", "src=", "href=", "url(", "@import"})
    EXPECT_EQ(lower(page).find(none), std::string::npos) << none;
  EXPECT_NE(page.find("@media print"), std::string::npos);
}

// What a reader of the page learns of a sweep: what ran and with what
// command line, where (every fact the hosts told, a later version's
// too), its runs good and failed and why, each count's figures, its
// verdicts: a failed check and an unsteady run stand out.
TEST(report, the_page_says_what_ran_where_and_how_it_went) {
  sweep::run_result g = good_run();
  g.steady = sweep::steadiness::no;
  g.verify = {true, 48, 0, 2, 0, 0, 0};
  sweep::row good = sweep::row_of(g), failed = sweep::row_of(failed_run());
  good.about = failed.about = about("node7", "QEMU HARDDISK");
  const std::string page = page_of({good, failed});
  for (const char* want :
       {"<code>ravelor-sweep -c 2 -r 2 --verify 70 100 4096 0 25600 7 3 /s/x.img &#39;/s/y &quot;2&quot;.img&#39;</code>",
        "1 good, <strong class=\"bad\">1 failed</strong>", "<td>QEMU HARDDISK</td>", "<td>mq-deadline</td>",
        "<th scope=\"col\">scheduler</th>", "<td>Linux 6.1.0</td>", "<th scope=\"row\">cpu model</th><td>Xeon</td>",
        "2023-11-14T22:13:20Z", "<strong class=\"bad\">failed</strong>: 1 of 2 copies of plomet.exe failed; copy 12 "
        "failed: x, &quot;y&quot;",
        "<td>4000</td>", "<strong class=\"bad\">not steady</strong>", "48 checked, 2 FAILED (2 corrupt",
        "not judged: no count has another at least twice as large", "<td>node7</td>"})
    EXPECT_NE(page.find(want), std::string::npos) << want;
}

// A sweep of failed runs alone still has its page: what ran, and why
// each failed, with no figures to chart.
TEST(report, a_sweep_of_failed_runs_has_its_page) {
  const std::string page = page_of({sweep::row_of(failed_run())});
  EXPECT_NE(page.find("No run was good"), std::string::npos);
  EXPECT_NE(page.find("copy 12 failed"), std::string::npos);
  EXPECT_NE(page.find("Its rows do not say what systems and devices they ran on."), std::string::npos);
}

// The command line as its rows tell it, each word as a shell reads it back.
TEST(report, command_line_of_the_rows) {
  struct {
    std::vector<std::string> devices;
    sweep::request asked;
    bool verify;
    const char* want;
  } cases[] = {
      {{"/dev/sdb"}, {3, 0, 0}, false, "ravelor-sweep -c 1,2,4 -r 3 70 100 4096 0 25600 7 3 /dev/sdb"},
      {{"/s/a b.img", "/s/it's"}, {1000, 10, 2}, true,
       "ravelor-sweep -c 1,2,4 -r 3 --seconds 10 --ramp 2 --verify 70 100 4096 0 25600 7 1000 '/s/a b.img' "
       "'/s/it'\\''s'"},
      {{"/s/$(rm -rf x);`y`"}, {3, 0, 0}, false,
       "ravelor-sweep -c 1,2,4 -r 3 70 100 4096 0 25600 7 3 '/s/$(rm -rf x);`y`'"},
  };
  for (const auto& c : cases) {
    sweep::row r = sweep::row_of(good_run());
    r.devices = c.devices;
    r.asked = c.asked;
    EXPECT_EQ(sweep::command_of(r, {1, 2, 4}, 3, c.verify), c.want);
  }
}

// A ratio as the page says it, as compare says it.
TEST(report, ratio_in_words) {
  const double none = std::nan("");
  struct {
    sweep::ratio r;
    const char* want;
  } cases[] = {
      {{0.8012, 0.772, 0.831, 5, 5}, "0.801 [0.772, 0.831] real"},
      {{1.0, 0.95, 1.057, 5, 5}, "1.000 [0.950, 1.057] no real difference"},
      {{1.25, 1.1, 1.4, 3, 3}, "1.250 [1.100, 1.400] real"},
      {{0.801, none, none, 1, 3}, "0.801, no interval: one run"},
      {{none, none, none, 0, 3}, "no figure"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::ratio_words(c.r), c.want);
}

// A live sweep's page and the page of its JSON lines show the same
// figures: the device's view rounded as the file keeps it, not once from
// the counts and once from the file (2349.49998 ops/s is 2349 of itself,
// 2350 of the file's 2349.500).
TEST(report, live_and_read_back_alike) {
  sweep::row r = sweep::row_of(good_run());
  sweep::host_disks h;
  h.host = "node7";
  h.window_ns = h.span_ns = 100021282;
  sweep::disk_use d;
  d.name = "sda";
  d.first = true;
  d.n.reads = 235;
  h.disks = {d};
  r.disks = {h};
  r.dev = sweep::totals_of(r.disks);
  ASSERT_EQ(sweep::num(r.dev.ops_per_sec, 0), "2349");
  std::vector<sweep::row> back;
  std::string why;
  ASSERT_TRUE(sweep::read_json_lines(sweep::json_row(r), [&](const sweep::row& x) { back.push_back(x); }, why)) << why;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(page_of({r}), page_of(back));
}
