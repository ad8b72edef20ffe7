#include "sweep/jsonl_read.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "record/json.h"
#include "sweep/jsonl.h"
#include "sweep/read_back.h"
#include "sweep/rows.h"
#include "sweep/runs.h"

namespace {

// Every kind of row the sweep writes reads back as it was written: the
// row read, written again, is the same line, histograms and time slots
// and all.
TEST(jsonl_read, rows_read_back_as_written) {
  std::string text;
  for (const auto& [what, r] : rows::written()) text += sweep::json_row(r);
  std::vector<sweep::row> got;
  std::string why;
  ASSERT_TRUE(read_back::rows_of(sweep::read_json_lines, text, got, why)) << why;
  const auto want = rows::written();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(sweep::json_row(got[i]), sweep::json_row(want[i].second)) << want[i].first;
    EXPECT_EQ(got[i].histograms, want[i].second.ok) << want[i].first;
  }
}

// A line's devices over time read back where it has them; a line of an
// earlier version, with none, still reads.
TEST(jsonl_read, devices_over_time) {
  const std::string line = sweep::json_row(sweep::row_of(rows::with_readings(good_run())));
  const auto rows_of = [](const std::string& text, std::vector<sweep::row>& got, std::string& why) {
    return read_back::rows_of(sweep::read_json_lines, text, got, why);
  };
  std::vector<sweep::row> got;
  std::string why;
  ASSERT_TRUE(rows_of(line, got, why)) << why;
  ASSERT_EQ(got.size(), 1u);
  ASSERT_EQ(got[0].dev_line.size(), 1u);
  std::uint64_t reads = 0;
  for (const sweep::disk_slot& s : got[0].dev_line[0].slots) reads += s.n.reads;
  EXPECT_EQ(reads, 12u);
  const std::string older = sweep::json_row(rows::written()[0].second);
  const std::string key = ",\"device_over_time\":null";
  ASSERT_NE(older.find(key), std::string::npos);
  got.clear();
  ASSERT_TRUE(rows_of(std::string(older).erase(older.find(key), key.size()), got, why)) << why;
  EXPECT_TRUE(got.at(0).dev_line.empty());
  std::string bad = line;
  bad.replace(bad.find("\"first\":true,\"slots\""), 12, "\"first\":1");
  EXPECT_FALSE(rows_of(bad, got, why));
  EXPECT_EQ(why, "line 1 has a device over time that is not the sweep's");
}

// Where the line is no run of the sweep's, it says which and why.
TEST(jsonl_read, lines_that_are_no_run) {
  const std::string good = sweep::json_row(rows::written()[0].second);
  const auto with = [&](const std::string& from, const std::string& to) {
    std::string l = good;
    l.replace(l.find(from), from.size(), to);
    return l;
  };
  const struct {
    std::string text;
    const char* why;
  } cases[] = {
      {good + good.substr(0, good.size() / 2) + "\n", "line 2 is not JSON: at byte "},
      {with("\"copies\":2", "\"copies\":0"), "line 1 is not a run of the sweep"},
      {with("\"args\":[\"70\"", "\"args\":[70"), "line 1 is not a run of the sweep"},
      {with("\"status\":\"ok\"", "\"status\":1"), "line 1 is not a run of the sweep"},
      {with("\"read\":{\"ops\":4", "\"read\":{\"ops\":-4"), "line 1 has no histograms of the sweep: "},
      {with("[[99328,2],[299008,2],[999424,2]]", "[[99329,2],[299008,2],[999424,2]]"), "line 1 has no latency over time of the sweep"},
      {with("\"from_ms\":0.000000,", ""), "line 1 has no latency over time of the sweep"},
      {with("\"whole\":2", "\"whole\":3"), "line 1 has no series of the sweep"},
      {with("\"slot_ms\":1.000000", "\"slot_ms\":0"), "line 1 has no series of the sweep"},
      {with("\"io\":\"direct\"", "\"io\":\"cached\""), "line 1 transfers: not a list of devices"},
      {with("{\"host\":\"node7\",\"busy_pct\"", "{\"busy_pct\""), "line 1 has a host's CPU figures with no host"},
      // Of another format, or a version newer than this program knows.
      {good + with("\"format\":\"ravelor-sweep-run\"", "\"format\":\"ravelor-run\""),
       "line 2 is not a run of the sweep: its format is \"ravelor-run\", not \"ravelor-sweep-run\""},
      {with("\"version\":1,", "\"version\":2,"),
       "line 1 is of version 2 of the sweep's JSON lines, newer than this program reads (1): read it with a newer "
       "ravelor-sweep"},
      {with("\"version\":1,", "\"version\":\"1\","), "line 1 has no version of its format"},
      {with("\"version\":1,", ""), "line 1 has no version of its format"},
  };
  for (const auto& c : cases) {
    std::vector<sweep::row> got;
    std::string why;
    EXPECT_FALSE(read_back::rows_of(sweep::read_json_lines, c.text, got, why)) << c.text;
    EXPECT_EQ(why.rfind(c.why, 0), 0u) << why;
  }
}

// A line of before the JSON lines said their format reads as it did; the
// hosts' systems and devices read back as they were.
TEST(jsonl_read, earlier_lines_and_the_hosts) {
  sweep::row r = rows::written()[0].second;
  r.about = R"([{"host":"h","system":"Linux 6.1.0 x86_64","cpu":{"model":"X","count":2},"devices":[]}])";
  std::string line = sweep::json_row(r);
  std::vector<sweep::row> got;
  std::string why;
  ASSERT_TRUE(read_back::rows_of(sweep::read_json_lines, line, got, why)) << why;
  rec::json::value a, b;
  ASSERT_TRUE(rec::json::parse(r.about, a, why));
  ASSERT_TRUE(rec::json::parse(got.at(0).about, b, why)) << got[0].about;
  EXPECT_EQ(rec::json::write(b), rec::json::write(a));
  const std::string named = "\"format\":\"ravelor-sweep-run\",\"version\":1,";
  line.erase(line.find(named), named.size());
  got.clear();
  ASSERT_TRUE(read_back::rows_of(sweep::read_json_lines, line, got, why)) << why;
  EXPECT_EQ(got.size(), 1u);
}

}  // namespace

namespace {

// The device's view of a run read back as the table and the CSV have it:
// its totals, the cache marked; a line of a version before it has none.
TEST(jsonl_read, the_device_view_reads_back) {
  sweep::row r = sweep::row_of(good_run());
  sweep::host_disks h;
  h.host = "node7";
  h.window_ns = h.span_ns = 2000000000;
  h.reads = 4000;
  h.read_bytes = 4000 * 4096;
  sweep::disk_use d;
  d.name = "sda";
  d.first = true;
  d.n = {1000, 10, 8000, 500, 300, 3, 2400, 600, 1500, 2500};
  h.disks = {d};
  r.disks = {h};
  const sweep::disk_totals want = sweep::totals_of(r.disks);
  std::string old = sweep::json_row(r);
  const std::size_t at = old.find(",\"device\":");
  old.erase(at, old.find(",\"driver\":") - at);  // as a line of a version before it
  std::vector<sweep::row> got;
  std::string why;
  ASSERT_TRUE(read_back::rows_of(sweep::read_json_lines, sweep::json_row(r) + old, got, why)) << why;
  ASSERT_EQ(got.size(), 2u);
  const sweep::disk_totals& t = got[0].dev;
  EXPECT_TRUE(t.counted);
  EXPECT_TRUE(t.from_cache);
  for (const auto& [a, b] : {std::pair{t.ops_per_sec, want.ops_per_sec}, std::pair{t.util_pct, want.util_pct},
                             std::pair{t.queue, want.queue}, std::pair{t.read_ms_per_op, want.read_ms_per_op},
                             std::pair{t.write_ms_per_op, want.write_ms_per_op},
                             std::pair{t.read_merges, want.read_merges}, std::pair{t.issued_per_done, want.issued_per_done}})
    EXPECT_NEAR(a, b, 0.0005);
  EXPECT_FALSE(got[1].dev.counted);
  EXPECT_TRUE(std::isnan(got[1].dev.ops_per_sec));
}

}  // namespace
