#include "record/record.h"

#include <gtest/gtest.h>

#include <string>

#include "record/json.h"
#include "record/merge.h"

namespace {

rec::record sample() {
  rec::record r;
  r.host = "node7";
  r.pid = 4312;
  r.args = {"70", "100", "4096", "0", "25600", "7", "3", "a \"b\".img"};
  r.ok = true;
  r.clock = {1000, 3001000, 3004000};
  r.wall = {1700000000000000000, 1700000000003000000, 1700000000003003000};
  r.read.ops = 2;
  r.read.bytes = 8192;
  r.read.lat.add(100);
  r.read.lat.add(1000);
  r.write.ops = 1;
  r.write.bytes = 4096;
  r.write.lat.add(20000);
  r.cpu = {1500000, 250000};
  r.slot_ns = 100000000;
  // The reads in the first slot, the write two slots on.
  const auto b = [](std::uint64_t v) { return static_cast<std::uint32_t>(rec::bucket_of(v)); };
  r.slots = {{2, 0, 8192, 1100, 1000, {{b(100), 1}, {b(1000), 1}}, {}},
             {},
             {0, 1, 4096, 20000, 20000, {}, {{b(20000), 1}}}};
  r.longest_gap_ns = 200002000;
  return r;
}

// The same copy in version 1, as such a worker wrote it.
const char* const v1_text =
    "{\"format\":\"plomet-record\",\"version\":1,\"host\":\"node7\",\"pid\":4312,"
    "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"a \\\"b\\\".img\"],"
    "\"status\":\"ok\",\"error\":\"\","
    "\"clock\":{\"start_ns\":1000,\"begin_ns\":3001000,\"end_ns\":3004000},"
    "\"wall\":{\"start_ns\":1700000000000000000,\"begin_ns\":1700000000003000000,"
    "\"end_ns\":1700000000003003000},"
    "\"read\":{\"ops\":2,\"bytes\":8192,\"errors\":0,\"latency_ns\":{\"count\":2,"
    "\"min\":100,\"max\":1000,\"sum\":1100,\"sub_buckets\":64,"
    "\"buckets\":[[100,1],[1000,1]]}},"
    "\"write\":{\"ops\":1,\"bytes\":4096,\"errors\":0,\"latency_ns\":{\"count\":1,"
    "\"min\":20000,\"max\":20000,\"sum\":20000,\"sub_buckets\":64,"
    "\"buckets\":[[19968,1]]}}}\n";

// The format is stable: this is its exact text.
TEST(record, golden_json) {
  EXPECT_EQ(rec::to_json(sample()),
            "{\"format\":\"plomet-record\",\"version\":2,\"host\":\"node7\",\"pid\":4312,"
            "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"a \\\"b\\\".img\"],"
            "\"status\":\"ok\",\"error\":\"\","
            "\"clock\":{\"start_ns\":1000,\"begin_ns\":3001000,\"end_ns\":3004000},"
            "\"wall\":{\"start_ns\":1700000000000000000,\"begin_ns\":1700000000003000000,"
            "\"end_ns\":1700000000003003000},"
            "\"read\":{\"ops\":2,\"bytes\":8192,\"errors\":0,\"latency_ns\":{\"count\":2,"
            "\"min\":100,\"max\":1000,\"sum\":1100,\"sub_buckets\":64,"
            "\"buckets\":[[100,1],[1000,1]]}},"
            "\"write\":{\"ops\":1,\"bytes\":4096,\"errors\":0,\"latency_ns\":{\"count\":1,"
            "\"min\":20000,\"max\":20000,\"sum\":20000,\"sub_buckets\":64,"
            "\"buckets\":[[19968,1]]}},"
            "\"cpu\":{\"user_ns\":1500000,\"sys_ns\":250000},"
            "\"slot_ms\":100,\"slot_ns\":100000000,\"longest_gap_ns\":200002000,"
            "\"slots\":[[2,0,8192,1100,1000,[[100,1],[1000,1]],[]],[0,0,0,0,0],"
            "[0,1,4096,20000,20000,[],[[19968,1]]]]}\n");
}

// A version 2 record of a worker that kept neither the slots' histograms
// nor its longest gap still reads, with none of either.
TEST(record, version_2_without_slot_histograms_still_reads) {
  std::string text = rec::to_json(sample());
  for (const char* from : {",[[100,1],[1000,1]],[]]", ",[],[[19968,1]]]", ",\"longest_gap_ns\":200002000"}) {
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, std::string(from).size(), from[1] == '"' ? "" : "]");
  }
  rec::record r;
  std::string why;
  ASSERT_TRUE(rec::from_json(text, r, why)) << why << "\n" << text;
  ASSERT_EQ(r.slots.size(), 3u);
  EXPECT_EQ(r.slots[0].reads, 2u);
  EXPECT_TRUE(r.slots[0].read_lat.empty());
  EXPECT_FALSE(r.slots[0].has_lat());
  EXPECT_TRUE(r.slots[1].has_lat()) << "a quiet slot holds all of its none";
  EXPECT_EQ(r.longest_gap_ns, -1);
}

// A version 1 record reads, with no slots and no CPU time; written again
// it is the same text.
TEST(record, version_1_still_reads) {
  rec::record r;
  std::string why;
  ASSERT_TRUE(rec::from_json(v1_text, r, why)) << why;
  EXPECT_EQ(r.version, 1);
  EXPECT_EQ(r.read.ops, 2u);
  EXPECT_EQ(r.write.lat.max, 20000u);
  EXPECT_EQ(r.clock.end, 3004000);
  EXPECT_EQ(r.slot_ns, 0);
  EXPECT_TRUE(r.slots.empty());
  EXPECT_EQ(r.cpu.user_ns, -1);
  EXPECT_EQ(r.cpu.sys_ns, -1);
  EXPECT_EQ(rec::to_json(r), v1_text);
}

// The slot of an operation by when it ended: slot ends belong to the next.
TEST(record, slot_index) {
  const std::int64_t ms = 1000000;
  struct {
    std::int64_t since, width;
    std::uint64_t slot;
  } cases[] = {
      {0, 100 * ms, 0},
      {1, 100 * ms, 0},
      {100 * ms - 1, 100 * ms, 0},
      {100 * ms, 100 * ms, 1},
      {250 * ms, 100 * ms, 2},
      {-5, 100 * ms, 0},  // never before the begin
      {0, ms, 0},
      {ms, ms, 1},
      {3600000 * ms, ms, 3600000},
      {59999 * ms, 60000 * ms, 0},
      {60000 * ms, 60000 * ms, 1},
      {std::int64_t{1} << 62, 1, std::uint64_t{1} << 62},
  };
  for (const auto& c : cases)
    EXPECT_EQ(rec::slot_index(c.since, c.width), c.slot) << c.since << " in slots of " << c.width;
}

// Output that merges records writes a direction as a record does; one that
// did nothing has no buckets and no min.
TEST(record, direction_json) {
  EXPECT_EQ(rec::to_json(rec::direction()),
            "{\"ops\":0,\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":0,\"min\":0,"
            "\"max\":0,\"sum\":0,\"sub_buckets\":64,\"buckets\":[]}}");
  const rec::record r = sample();
  EXPECT_NE(rec::to_json(r).find("\"write\":" + rec::to_json(r.write) + ","), std::string::npos);
}

TEST(record, round_trip) {
  rec::record r = sample();
  r.ok = false;
  r.error = "x.img: write at offset 4096 failed: Input/output error";
  r.write.errors = 1;
  r.read.lat.add(~std::uint64_t{0});  // the largest value keeps its bucket
  r.read.lat.sum = 17;                // sums are taken as written
  rec::record back;
  std::string why;
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_EQ(back.host, r.host);
  EXPECT_EQ(back.pid, r.pid);
  EXPECT_EQ(back.args, r.args);
  EXPECT_FALSE(back.ok);
  EXPECT_EQ(back.error, r.error);
  EXPECT_EQ(back.clock.begin, r.clock.begin);
  EXPECT_EQ(back.wall.end, r.wall.end);
  EXPECT_EQ(back.read.lat.counts, r.read.lat.counts);
  EXPECT_EQ(back.read.lat.max, r.read.lat.max);
  EXPECT_EQ(back.read.lat.sum, 17u);
  EXPECT_EQ(back.write.errors, 1u);
  EXPECT_EQ(back.write.bytes, 4096u);
  EXPECT_EQ(back.version, 2);
  EXPECT_EQ(back.slot_ns, r.slot_ns);
  ASSERT_EQ(back.slots.size(), 3u);
  EXPECT_EQ(back.slots[2].lat_max_ns, 20000u);
  EXPECT_EQ(back.slots[0].lat_sum_ns, 1100u);
  EXPECT_EQ(back.slots[0].read_lat, r.slots[0].read_lat);
  EXPECT_EQ(back.slots[2].write_lat, r.slots[2].write_lat);
  EXPECT_TRUE(back.slots[2].read_lat.empty());
  EXPECT_EQ(back.longest_gap_ns, 200002000);
  EXPECT_EQ(back.cpu.user_ns, 1500000);
  EXPECT_EQ(back.cpu.sys_ns, 250000);
  EXPECT_EQ(back.cpu.voluntary, -1);
  // Context switches, where the system counts them, travel beside it.
  r.cpu = {1500000, 250000, 0, 17};
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_NE(rec::to_json(r).find("\"voluntary_switches\":0,\"involuntary_switches\":17}"), std::string::npos);
  EXPECT_EQ(back.cpu.voluntary, 0);
  EXPECT_EQ(back.cpu.involuntary, 17);
  EXPECT_EQ(back.cpu_begun.user_ns, -1);
  // And its CPU when its operations began, where it tells it.
  r.cpu_begun = {1000, 500, 0, 2};
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_EQ(back.cpu_begun.user_ns, 1000);
  EXPECT_EQ(back.cpu_begun.sys_ns, 500);
  EXPECT_EQ(back.cpu_begun.involuntary, 2);
  r.cpu_begun = {};
  // A width that is no whole number of ms is kept exact; one that a copy
  // that kept no slots wrote, and a CPU time it could not tell, too.
  r.slot_ns = 2500000;
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_EQ(back.slot_ns, 2500000);
  r.slot_ns = 0;
  r.slots.clear();
  r.cpu = {};
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_EQ(back.slot_ns, 0);
  EXPECT_EQ(back.cpu.user_ns, -1);
  // Checks travel only where they were on.
  EXPECT_FALSE(back.verify.on);
  EXPECT_EQ(rec::to_json(r).find("verify"), std::string::npos);
  r.verify = {true, 100, 8, 1, 2, 3, 4};
  ASSERT_TRUE(rec::from_json(rec::to_json(r), back, why)) << why;
  EXPECT_TRUE(back.verify.on);
  EXPECT_EQ(back.verify.checked, 100u);
  EXPECT_EQ(back.verify.unstamped, 8u);
  EXPECT_EQ(back.verify.corrupt, 1u);
  EXPECT_EQ(back.verify.misplaced, 2u);
  EXPECT_EQ(back.verify.stale, 3u);
  EXPECT_EQ(back.verify.untracked, 4u);
  EXPECT_EQ(back.verify.failed(), 6u);
}

// How a copy's transfers reached each device reads back as written, in
// its order; a record of a copy that opened none (or of an older worker)
// says nothing of it.
TEST(record, transfers_round_trip) {
  using b = rec::buffering;
  const rec::transfers cases[] = {
      {},
      {{"/dev/sdb", b::direct}},
      {{"ram/img", b::no_direct}},
      {{"a \"b\".img", b::unaligned}, {"/dev/disk/by-id/x", b::direct}, {"c.img", b::no_direct}},
  };
  for (const rec::transfers& t : cases) {
    rec::record r = sample();
    r.transfers = t;
    const std::string text = rec::to_json(r);
    EXPECT_EQ(text.find("transfers") == std::string::npos, t.empty()) << text;
    rec::record back;
    std::string why;
    ASSERT_TRUE(rec::from_json(text, back, why)) << why;
    ASSERT_EQ(back.transfers.size(), t.size()) << text;
    for (std::size_t i = 0; i < t.size(); ++i) {
      EXPECT_EQ(back.transfers[i].device, t[i].device);
      EXPECT_EQ(back.transfers[i].how, t[i].how) << text;
    }
  }
  EXPECT_EQ(rec::to_json(cases[3]),
            "[{\"device\":\"a \\\"b\\\".img\",\"io\":\"buffered\",\"why\":\"unaligned\"},"
            "{\"device\":\"/dev/disk/by-id/x\",\"io\":\"direct\"},"
            "{\"device\":\"c.img\",\"io\":\"buffered\",\"why\":\"no_direct\"}]");
}

TEST(record, refusals) {
  const std::string good = rec::to_json(sample());
  auto swap = [&](const std::string& from, const std::string& to) {
    std::string s = good;
    const auto at = s.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return s.replace(at, from.size(), to);
  };
  auto with_transfers = [&](const std::string& t) { return good.substr(0, good.size() - 2) + ",\"transfers\":" + t + "}\n"; };
  const std::string slot_why =
      "a slot is not [reads,writes,bytes,lat_sum_ns,lat_max_ns] with the histograms of its reads and writes";
  const std::string transfers_why = "transfers: not a list of devices, each direct or buffered with a known reason";
  struct {
    std::string text, why;
  } cases[] = {
      {"{\"format\":\"x\"}", "not a plomet record"},
      {swap("\"version\":2", "\"version\":3"), "record version 3, not 1 to 2"},
      {swap("\"version\":2", "\"version\":0"), "record version 0, not 1 to 2"},
      {swap("\"sys_ns\":250000", "\"sys_ns\":-2"), "cpu: user_ns or sys_ns missing or not a time"},
      {swap(",\"cpu\":{\"user_ns\":1500000,\"sys_ns\":250000}", ""),
       "cpu: user_ns or sys_ns missing or not a time"},
      {swap("\"sys_ns\":250000", "\"sys_ns\":250000,\"voluntary_switches\":3"),
       "cpu: voluntary_switches and involuntary_switches not both counts"},
      {swap("\"sys_ns\":250000", "\"sys_ns\":250000,\"voluntary_switches\":3,\"involuntary_switches\":-1"),
       "cpu: voluntary_switches and involuntary_switches not both counts"},
      {swap("\"slot_ms\":100,", "\"cpu_begun\":{\"user_ns\":5},\"slot_ms\":100,"),
       "cpu_begun: user_ns or sys_ns missing or not a time"},
      {swap("\"slot_ms\":100", "\"slot_ms\":10"), "slot_ms and slot_ns missing or not the same width"},
      {swap("\"slot_ns\":100000000", "\"slot_ns\":-100000000"),
       "slot_ms and slot_ns missing or not the same width"},
      {swap("\"slot_ms\":100,\"slot_ns\":100000000", "\"slot_ms\":0,\"slot_ns\":0"),
       "slots without a slot width"},
      {swap("[0,0,0,0,0]", "[0,0,0,0]"), slot_why},
      {swap("[0,0,0,0,0]", "[0,0,0,0,-1]"), slot_why},
      // A slot's histograms hold its operations, each bucket once and in
      // order, at a bucket's lower bound.
      {swap("[[100,1],[1000,1]],[]]", "[[100,1]],[]]"), slot_why},
      {swap("[[100,1],[1000,1]],[]]", "[[1000,1],[100,1]],[]]"), slot_why},
      {swap("[[100,1],[1000,1]],[]]", "[[100,1],[100,1]],[]]"), slot_why},
      {swap("[[100,1],[1000,1]],[]]", "[[100,1],[1001,1]],[]]"), slot_why},
      {swap("[[100,1],[1000,1]],[]]", "[[100,2],[1000,0]],[]]"), slot_why},
      {swap("[[100,1],[1000,1]],[]]", "[[100,1],[1000,1]]]"), slot_why},
      {swap("[[19968,1]]]", "[[19968,1]],[]]"), slot_why},
      {swap("\"longest_gap_ns\":200002000", "\"longest_gap_ns\":-1"), "longest_gap_ns is not a time"},
      {swap("[0,0,0,0,0]", "[1,0,0,0,0]"),
       "the slots hold 3 reads, 1 writes, 12288 bytes; the record 2, 1, 12288"},
      {swap("[0,1,4096,20000,20000,", "[0,1,4095,20000,20000,"),
       "the slots hold 2 reads, 1 writes, 12287 bytes; the record 2, 1, 12288"},
      {swap("\"slots\":[", "\"slots\":0,\"x\":["), "no slots"},
      {swap("\"sub_buckets\":64", "\"sub_buckets\":32"), "read: histogram of 32 sub-buckets, not 64"},
      {swap("[[100,1],[1000,1]]", "[[100,1]]"), "read: the buckets hold 1 values, the count says 2"},
      {swap("[1000,1]", "[1001,1]"), "read: a bucket is not [lower bound, count]"},
      {swap("\"ops\":2", "\"ops\":-2"), "read: a count is missing or not a whole number"},
      {swap("\"slots\":[", "\"verify\":{\"checked\":1},\"slots\":["),
       "verify: a count is missing, not a whole number, or more than were checked"},
      {swap("\"slots\":[",
            "\"verify\":{\"checked\":1,\"unstamped\":1,\"corrupt\":1,\"misplaced\":0,"
            "\"stale\":0,\"untracked\":0},\"slots\":["),
       "verify: a count is missing, not a whole number, or more than were checked"},
      {good.substr(0, 40), "at byte 40: unterminated string"},
      // What a copy says of its transfers is one of the ways there are.
      {with_transfers("{}"), transfers_why},
      {with_transfers("[{\"device\":\"x\",\"io\":\"cached\"}]"), transfers_why},
      {with_transfers("[{\"device\":\"x\",\"io\":\"buffered\"}]"), transfers_why},
      {with_transfers("[{\"device\":\"x\",\"io\":\"buffered\",\"why\":\"slow\"}]"), transfers_why},
      {with_transfers("[{\"device\":\"x\",\"io\":\"direct\",\"why\":\"no_direct\"}]"), transfers_why},
      {with_transfers("[{\"device\":1,\"io\":\"direct\"}]"), transfers_why},
      {good + "x", "at byte " + std::to_string(good.size()) + ": text after the document"},
  };
  for (const auto& c : cases) {
    rec::record r;
    std::string why;
    EXPECT_FALSE(rec::from_json(c.text, r, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

TEST(record, file_names) {
  struct {
    const char* host;
    std::int64_t pid;
    const char* name;
  } cases[] = {
      {"node7", 42, "node7-42.json"},
      {"a.b-c_d", 1, "a.b-c_d-1.json"},
      {"we/ird:host name", 7, "we_ird_host_name-7.json"},
      {"", 7, "host-7.json"},
      {".hidden", 7, "host.hidden-7.json"},
  };
  for (const auto& c : cases) EXPECT_EQ(rec::file_name(c.host, c.pid), c.name) << c.host;
}

TEST(json, strings_and_numbers) {
  rec::json::value v;
  std::string why;
  ASSERT_TRUE(rec::json::parse(" {\"a\":[1,-2,3.5e1,true,null],\"s\":\"x\\u00e9\\n\\\"\"} ", v, why))
      << why;
  const rec::json::value* a = v.get("a");
  ASSERT_TRUE(a && a->items.size() == 5);
  std::uint64_t u = 0;
  std::int64_t i = 0;
  double d = 0;
  EXPECT_TRUE(a->items[0].as_u64(u) && u == 1);
  EXPECT_FALSE(a->items[1].as_u64(u));
  EXPECT_TRUE(a->items[1].as_i64(i) && i == -2);
  EXPECT_TRUE(a->items[2].as_double(d) && d == 35.0);
  EXPECT_FALSE(a->items[2].as_u64(u));
  EXPECT_EQ(v.get("s")->text, "x\xc3\xa9\n\"");
  EXPECT_EQ(rec::json::quote("a\"\\\n\x01"), "\"a\\\"\\\\\\n\\u0001\"");
  rec::json::value big;
  ASSERT_TRUE(rec::json::parse("18446744073709551615", big, why));
  EXPECT_TRUE(big.as_u64(u) && u == ~std::uint64_t{0}) << "64-bit counts come back exact";
  EXPECT_FALSE(rec::json::parse("[1,]", big, why));
  EXPECT_FALSE(rec::json::parse("{\"a\" 1}", big, why));
  // A hostile file cannot nest without bound.
  EXPECT_FALSE(rec::json::parse(std::string(1000000, '['), big, why));
  EXPECT_EQ(why, "at byte 65: nested too deep");
  EXPECT_TRUE(rec::json::parse(std::string(65, '[') + std::string(65, ']'), big, why)) << why;
}

// The document's one long list, at the end of a path of members, given
// an item at a time as it is read, and kept empty; the rest of the
// document as parse reads it.
TEST(json, list_given_in_parts) {
  struct row {
    std::vector<std::string> path;
    const char* text;
    bool ok;
    const char* items;  // the items given, each's text or its items'
    const char* kept;   // what the document keeps at the path: its type and size
  } rows[] = {
      {{"slots"}, "{\"a\":1,\"slots\":[[1,2],3,[],\"x\"],\"b\":[4]}", true, "1,2|3||x|", "array 0"},
      {{"slots"}, "{\"slots\":[]}", true, "", "array 0"},
      {{"slots"}, "{\"slots\":7}", true, "", "number 0"},
      // Only the document's own member: one below it is kept whole.
      {{"slots"}, "{\"a\":{\"slots\":[1,2]}}", true, "", "none"},
      {{"slots"}, "{\"slots\":[1],\"slots\":[2]}", false, "1|", "none"},
      {{"slots"}, "{\"slots\":[1,]}", false, "1|", "none"},
      {{"slots"}, "{\"slots\":[1,-1,2]}", false, "1|", "none"},  // the hook refuses -1
      // A list below the document: its path's, and no other of its name.
      {{"a", "slots"}, "{\"slots\":[9],\"a\":{\"n\":1,\"slots\":[1,[2]],\"b\":[4]}}", true, "1|2|", "array 0"},
      {{"a", "slots"}, "{\"a\":null}", true, "", "none"},
      {{"a", "slots"}, "{\"a\":{\"slots\":null}}", true, "", "null 0"},
      {{"a", "slots"}, "{\"b\":{\"a\":{\"slots\":[1]}}}", true, "", "none"},
      {{"a", "slots"}, "{\"a\":[{\"slots\":[1]}]}", true, "", "none"},
      {{"a", "slots"}, "{\"a\":{\"slots\":[1]},\"a\":{\"slots\":[2]}}", false, "1|", "none"},
      {{"a", "slots"}, "{\"a\":{\"slots\":[1,-1]}}", false, "1|", "none"},
  };
  const auto type_of = [](const rec::json::value& k) {
    using t = rec::json::value::type;
    return k.t == t::array ? "array " : k.t == t::number ? "number " : k.t == t::null ? "null " : "other ";
  };
  for (const row& r : rows) {
    std::string got, why;
    rec::json::value v;
    const bool ok = rec::json::parse(r.text, v, why, r.path, [&](const rec::json::value& item, std::string& w) {
      if (item.text == "-1") {
        w = "no negative items";
        return false;
      }
      if (item.t == rec::json::value::type::array)
        for (std::size_t i = 0; i < item.items.size(); ++i) got += (i ? "," : "") + item.items[i].text;
      else
        got += item.text;
      got += '|';
      return true;
    });
    EXPECT_EQ(ok, r.ok) << r.text << ": " << why;
    EXPECT_EQ(got, r.items) << r.text;
    if (!ok) continue;
    const rec::json::value* k = &v;
    for (const std::string& m : r.path) k = k ? k->get(m) : nullptr;
    const std::string kept = !k ? "none" : type_of(*k) + std::to_string(k->items.size());
    EXPECT_EQ(kept, r.kept) << r.text;
    // Off the path, the document as a whole parse reads it.
    rec::json::value whole;
    ASSERT_TRUE(rec::json::parse(r.text, whole, why));
    rec::json::value* at = &whole;
    for (const std::string& m : r.path) at = at && at->get(m) ? &at->members[m] : nullptr;
    if (at) at->items.clear();
    EXPECT_EQ(rec::json::write(v), rec::json::write(whole)) << r.text;
  }
  std::string why;
  rec::json::value v;
  EXPECT_FALSE(rec::json::parse("{\"slots\":[0,-1]}", v, why, {"slots"},
                                [](const rec::json::value& item, std::string& w) {
                                  w = "refused " + item.text;
                                  return item.text != "-1";
                                }));
  EXPECT_EQ(why, "refused -1") << "the hook's reason as it said it";
}

// A name's bytes, UTF-8 or not, through JSON and back: every byte of no
// UTF-8 character as \udcHH (what Python's surrogateescape reads back),
// the rest as JSON writes it.
TEST(json, names_of_any_bytes) {
  const struct {
    std::string name, json;
  } cases[] = {
      {"/dev/sdb", "\"/dev/sdb\""},
      {"caf\xc3\xa9\xf0\x9f\x98\x80", "\"caf\xc3\xa9\xf0\x9f\x98\x80\""},
      {"x\xff.img", "\"x\\udcff.img\""},
      {"\x80\xc3", "\"\\udc80\\udcc3\""},
      {"\xe2\x82z", "\"\\udce2\\udc82z\""},
      {"\xed\xa0\x80", "\"\\udced\\udca0\\udc80\""},
      {"\x1b]0;t\x07\"\\", "\"\\u001b]0;t\\u0007\\\"\\\\\""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rec::json::quote(c.name), c.json) << c.name;
    rec::json::value v;
    std::string why;
    ASSERT_TRUE(rec::json::parse(c.json, v, why)) << c.json << ": " << why;
    EXPECT_EQ(v.text, c.name) << c.json;
  }
  // What other writers may write: a pair of surrogates is one character;
  // a lone surrogate stands for no byte, but those quote writes.
  rec::json::value v;
  std::string why;
  ASSERT_TRUE(rec::json::parse("\"\\ud83d\\ude00\"", v, why)) << why;
  EXPECT_EQ(v.text, "\xf0\x9f\x98\x80");
  for (const char* bad : {"\"\\ud83d\"", "\"\\ud83dx\"", "\"\\ud83d\\u0041\"", "\"\\udc41\"", "\"\\ude00\""})
    EXPECT_FALSE(rec::json::parse(bad, v, why)) << bad;
}

// What a JSON library (RFC 8259) takes and refuses, this reader alike,
// and where it does not, why: input cut anywhere is refused, never read
// as far as it goes; numbers as JSON writes them, their text kept; every
// escape JSON has and none other; no control character raw in a string.
TEST(json, read_as_the_standard_has_it) {
  const struct {
    const char* text;
    bool ok;
  } cases[] = {
      // Cut short.
      {"", false}, {" ", false}, {"{", false}, {"[1,", false}, {"\"abc", false}, {"{\"a\":", false},
      {"{\"a\":1", false}, {"tru", false}, {"nul", false}, {"1e", false}, {"-", false}, {"\"\\u12", false},
      {"\"\\", false},
      // Numbers.
      {"0", true}, {"-0", true}, {"1.5e+3", true}, {"1E5", true}, {"-1e-400", true}, {"01", false},
      {"-01", false}, {"1.", false}, {".5", false}, {"+1", false}, {"0x10", false}, {"NaN", false},
      {"Infinity", false}, {"[-]", false},
      // Escapes and strings.
      {"\"\\/\\b\\f\\n\\r\\t\\\\\\\"\"", true}, {"\"\\u0000\"", true}, {"\"\\x\"", false}, {"\"\\'\"", false},
      {"\"a\tb\"", false}, {"\"a\nb\"", false}, {"'a'", false},
      // Documents.
      {"{\"a\" : 1 , \"b\":[ ] }\n", true}, {"[true,false,null]", true}, {"[True]", false}, {"{'a':1}", false},
      {"{\"a\":1,}", false}, {"[1]x", false}, {"[1][2]", false},
      // A byte order mark, which JSON lets a reader skip and none of the
      // sweep's lines has, is refused.
      {"\xef\xbb\xbf{}", false},
  };
  for (const auto& c : cases) {
    rec::json::value v;
    std::string why;
    EXPECT_EQ(rec::json::parse(c.text, v, why), c.ok) << c.text << ": " << why;
  }
  // The escapes' bytes, and a number's text as written.
  rec::json::value v;
  std::string why;
  ASSERT_TRUE(rec::json::parse("[\"\\/\\b\\f\\n\\r\\t\\u0000\\u00e9\",-0.50e+1,1e400]", v, why)) << why;
  EXPECT_EQ(v.items[0].text, std::string("/\b\f\n\r\t\0\xc3\xa9", 9));
  EXPECT_EQ(v.items[1].text, "-0.50e+1");
  double d = 0;
  EXPECT_TRUE(v.items[1].as_double(d) && d == -5.0);
  // Beyond a double's range: JSON sets no range; the count is none.
  std::uint64_t u = 0;
  EXPECT_FALSE(v.items[2].as_u64(u));
  EXPECT_FALSE(rec::json::parse("18446744073709551616", v, why) && v.as_u64(u));
}

TEST(summary, copies_side_by_side) {
  rec::record a = sample(), b = sample(), c = sample();
  // Begins 1 ms apart; 3 operations each over 3, 6 and 1.5 ms.
  a.clock = {0, 3000000, 6000000};
  b.clock = {0, 4000000, 10000000};
  c.clock = {0, 3500000, 5000000};
  const rec::summary s = rec::summarize({a, b, c});
  EXPECT_EQ(s.copies, 3u);
  EXPECT_EQ(s.read.ops, 6u);
  EXPECT_EQ(s.write.bytes, 3u * 4096);
  EXPECT_EQ(s.all.n, 9u);
  EXPECT_EQ(s.first_begin, 3000000);
  EXPECT_EQ(s.begin_spread(), 1000000);
  EXPECT_EQ(s.end_spread(), 5000000);
  EXPECT_EQ(s.last_end, 10000000);
  EXPECT_DOUBLE_EQ(s.slowest, 500.0);
  EXPECT_DOUBLE_EQ(s.median, 1000.0);
  EXPECT_DOUBLE_EQ(s.fastest, 2000.0);
  // Hosts apart: their steady clocks mean nothing to each other, the wall
  // clock lines them up.
  b.host = "node8";
  const rec::summary w = rec::summarize({a, b});
  EXPECT_EQ(w.first_begin, a.wall.begin);
  const rec::percentiles p = rec::percentiles_of(s.all);
  EXPECT_EQ(p.p50, 1003u) << "the midpoint of the bucket 1000 to 1007";
  EXPECT_EQ(p.max, 20000u);
}

TEST(summary, merges_exactly_and_travels) {
  rec::record a = sample(), b = sample(), c = sample();
  a.wall = {0, 3000000, 6000000};
  b.wall = {0, 4000000, 10000000};
  c.wall = {0, 3500000, 5000000};
  c.read.lat.add(7777777);
  ++c.read.ops;
  const rec::summary whole = rec::summarize({a, b, c}, true);
  // Two hosts' summaries merged give the summary of all their copies.
  rec::summary m = rec::summarize({a}, true);
  rec::merge(m, rec::summarize({b, c}, true));
  rec::summary back;
  std::string why;
  ASSERT_TRUE(rec::from_json(rec::to_json(m), back, why)) << why;
  for (const rec::summary* s : {&m, &back}) {
    EXPECT_EQ(s->copies, 3u);
    EXPECT_EQ(s->all.counts, whole.all.counts);
    EXPECT_EQ(s->all.n, whole.all.n);
    EXPECT_EQ(s->all.sum, whole.all.sum);
    EXPECT_EQ(s->read.ops, whole.read.ops);
    EXPECT_EQ(s->write.bytes, whole.write.bytes);
    EXPECT_EQ(s->first_begin, whole.first_begin);
    EXPECT_EQ(s->last_begin, whole.last_begin);
    EXPECT_EQ(s->first_end, whole.first_end);
    EXPECT_EQ(s->last_end, whole.last_end);
    EXPECT_EQ(s->rates, whole.rates);
    EXPECT_DOUBLE_EQ(s->median, whole.median);
    EXPECT_DOUBLE_EQ(s->slowest, whole.slowest);
    EXPECT_DOUBLE_EQ(s->fastest, whole.fastest);
  }
  // A host whose clock is 1 ms ahead is moved back by it.
  rec::summary shifted = rec::summarize({a}, true);
  rec::merge(shifted, rec::summarize({b}, true), -1000000);
  EXPECT_EQ(shifted.begin_spread(), 0);
  EXPECT_EQ(shifted.last_end, 9000000);
  EXPECT_FALSE(rec::from_json("{\"copies\":1}", back, why));
  EXPECT_EQ(why, "not a summary");
}

// The copies' transfers together: each device once, in the order first
// told, buffered where any copy's were; the same after travelling.
TEST(summary, buffered_where_any_copy_was) {
  using b = rec::buffering;
  rec::record a = sample(), c = sample(), d = sample();
  a.transfers = {{"x", b::direct}, {"y", b::direct}};
  c.transfers = {{"x", b::direct}, {"y", b::unaligned}, {"z", b::no_direct}};
  d.transfers = {{"y", b::no_direct}};  // a later reason does not replace the first
  rec::summary m = rec::summarize({a}, true);
  rec::merge(m, rec::summarize({c, d}, true));
  rec::summary back;
  std::string why;
  ASSERT_TRUE(rec::from_json(rec::to_json(m), back, why)) << why;
  for (const rec::summary* s : {&m, &back}) {
    ASSERT_EQ(s->transfers.size(), 3u);
    EXPECT_EQ(s->transfers[0].device, "x");
    EXPECT_FALSE(s->transfers[0].buffered());
    EXPECT_EQ(s->transfers[1].device, "y");
    EXPECT_EQ(s->transfers[1].how, b::unaligned);
    EXPECT_EQ(s->transfers[2].device, "z");
    EXPECT_EQ(s->transfers[2].how, b::no_direct);
  }
}

}  // namespace
