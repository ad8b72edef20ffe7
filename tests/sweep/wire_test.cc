/*
 * Checks that one host's judged run survives being turned into text and read back. The tests build
 * made-up records, have judge_host() sum them into a part, set by hand the members the records
 * don't supply, and compare the part with what decode() makes of encode()'s text. Numbers are
 * picked so that rounding, narrowing or a swapped place shows. Text that is cut short or lacks its
 * members has to be refused.
 */
#include "sweep/wire.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "record/record.h"
#include "sweep/judge.h"
#include "sweep/made.h"

namespace {

using namespace made;

TEST(host_part, travels_as_text) {
  sweep::host_run h = host(2, {copy(11, 0), copy(12, 250000)});
  sweep::host_part p = sweep::judge_host(h, 2, 10, true);
  ASSERT_EQ(p.why, "");
  // A quote, a line feed, a two-byte UTF-8 letter, a tab and a control byte: the name comes back
  // the same only if the text escapes what JSON can't hold raw.
  p.host = "a \"quoted\"\nname \xc3\xa9\t\x01";
  sweep::host_part back;
  std::string why;
  ASSERT_TRUE(sweep::decode(sweep::encode(p), back, why)) << why;
  EXPECT_EQ(back.host, p.host);
  EXPECT_EQ(back.time_ns, p.time_ns);
  EXPECT_EQ(back.args, p.args);
  EXPECT_EQ(back.why, "");
  for (std::size_t k = 0; k < 3; ++k) {
    EXPECT_EQ(back.figs[k].text, p.figs[k].text);
    EXPECT_DOUBLE_EQ(back.figs[k].value, p.figs[k].value);
  }
  EXPECT_EQ(rec::to_json(back.sum), rec::to_json(p.sum));
  EXPECT_EQ(back.sum.all.counts, p.sum.all.counts);
  EXPECT_EQ(back.sum.all.n, 20u);
  // Its CPU figures exactly, a share not known as such.
  p.cpu = {7, 8, 9, -1, 2, 15, 1.0 / 3};
  // As a double this sum is 0.30000000000000004, not 0.3, so the exact comparison below fails if
  // the text carries fewer than 17 significant digits.
  p.machine = 0.1 + 0.2;
  ASSERT_TRUE(sweep::decode(sweep::encode(p), back, why)) << why;
  EXPECT_EQ(back.cpu.user_ns, 7);
  EXPECT_EQ(back.cpu.involuntary, -1);
  EXPECT_EQ(back.cpu.copies, 2);
  EXPECT_EQ(back.cpu.span_ns, 15);
  EXPECT_EQ(back.cpu.most, p.cpu.most);
  EXPECT_EQ(back.machine, p.machine);
  // NaN equals nothing, itself included, so EXPECT_EQ could not check this one.
  EXPECT_TRUE(std::isnan(back.beyond));
  // A failed part says why and has no figures.
  h.records.pop_back();
  // One record is left where 2 copies are expected, which makes the judgement fail. The part still
  // encodes and decodes: a failed run is a valid message, and `back`, filled by the good part
  // above, must lose its sums.
  p = sweep::judge_host(h, 2, 10, true);
  ASSERT_TRUE(sweep::decode(sweep::encode(p), back, why)) << why;
  EXPECT_EQ(back.why, "1 of 2 copies wrote no record");
  EXPECT_EQ(back.sum.copies, 0u);
  // Well-formed JSON without a part's members is refused, with a reason; below, text that isn't
  // JSON at all is refused too.
  EXPECT_FALSE(sweep::decode("{}", back, why));
  EXPECT_EQ(why, "not a host's run");
  EXPECT_FALSE(sweep::decode("{", back, why));
}

// A part's checks travel with it, asked for or not.
TEST(host_part, checks_travel_with_it) {
  // 2^40 checked blocks don't fit in 32 bits, so a narrowed count would come back as 0.
  sweep::host_part b = sweep::judge_host(host(1, {checked(11, 1ull << 40)}), 1, 10, true, true);
  b.host = "node8";
  b.verify.untracked = 7;
  sweep::host_part back;
  std::string why;
  ASSERT_TRUE(sweep::decode(sweep::encode(b), back, why)) << why;
  EXPECT_TRUE(back.verify.on);
  EXPECT_EQ(back.verify.checked, 1ull << 40);
  EXPECT_EQ(back.verify.unstamped, 2u);
  EXPECT_EQ(back.verify.untracked, 7u);
  // Decoded into the same `back`, whose checks are on from the part before, so decode() has to
  // turn them off.
  const sweep::host_part unasked = sweep::judge_host(host(1, {copy(11, 0)}), 1, 10, true);
  ASSERT_TRUE(sweep::decode(sweep::encode(unasked), back, why)) << why;
  EXPECT_FALSE(back.verify.on);
}

// Its devices' counts travel with it, each number in its place, and the
// devices with no counters.
TEST(host_part, devices_travel_with_it) {
  sweep::host_part p = sweep::judge_host(host(1, {copy(11, 0)}), 1, 10, true);
  // Ten different counts show any two that change places. The second device's 2^64 - 1 fits no
  // signed 64-bit integer, and a double would round it to 2^64.
  p.disks = {{"loop3", true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
             {"nvme0n1", false, {18446744073709551615u, 0, 0, 0, 0, 0, 0, 0, 0, 1}}};
  p.uncounted = {"/dev/shm/f"};
  p.disks_ns = 3123456789;
  // And their readings through the run, each count in its place.
  p.readings = {{-5, 100000000, 200000000}, {{"loop3", true, {{}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, {}}},
                                            {"nvme0n1", false, {{}, {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 18446744073709551615u}}}}};
  sweep::host_part back;
  std::string why;
  ASSERT_TRUE(sweep::decode(sweep::encode(p), back, why)) << why;
  ASSERT_EQ(back.disks.size(), 2u);
  const plat::disk_counts& n = back.disks[0].n;
  EXPECT_EQ(back.disks[0].name, "loop3");
  EXPECT_TRUE(back.disks[0].first);
  EXPECT_EQ(std::vector<std::uint64_t>({n.reads, n.read_merges, n.read_sectors, n.read_ms, n.writes, n.write_merges,
                                        n.write_sectors, n.write_ms, n.busy_ms, n.queue_ms}),
            std::vector<std::uint64_t>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  EXPECT_FALSE(back.disks[1].first);
  EXPECT_EQ(back.disks[1].n.reads, 18446744073709551615u);
  EXPECT_EQ(back.disks[1].n.queue_ms, 1u);
  EXPECT_EQ(back.uncounted, p.uncounted);
  EXPECT_EQ(back.disks_ns, 3123456789);
  EXPECT_EQ(back.readings.at_ns, p.readings.at_ns);
  ASSERT_EQ(back.readings.disks.size(), 2u);
  const auto counts = [](const plat::disk_counts& c) {
    return std::vector<std::uint64_t>({c.reads, c.read_merges, c.read_sectors, c.read_ms, c.writes, c.write_merges,
                                       c.write_sectors, c.write_ms, c.busy_ms, c.queue_ms});
  };
  for (std::size_t k = 0; k < 2; ++k) {
    // The pair holds copies of both devices, and the reference keeps it alive for the loop's body.
    const auto& [want, got] = std::pair{p.readings.disks[k], back.readings.disks[k]};
    EXPECT_EQ(got.name, want.name);
    EXPECT_EQ(got.first, want.first);
    ASSERT_EQ(got.n.size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(counts(got.n[i]), counts(want.n[i])) << got.name << " " << i;
  }
  // A device with a reading short of the times' is no host's run.
  std::string text = sweep::encode(p);
  // The last device's last count ends the text. The assertion makes sure of that before the cut,
  // which leaves that reading 9 of its 10 numbers in JSON that is still well formed, so the
  // refusal comes from the count of numbers and not from the syntax.
  const std::string tail = " 18446744073709551615\"]]]}";
  ASSERT_EQ(text.substr(text.size() - tail.size()), tail);
  text.replace(text.size() - tail.size(), tail.size(), "\"]]]}");
  EXPECT_FALSE(sweep::decode(text, back, why));
}

}  // namespace
