#include "sweep/timeline.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sweep::steadiness;

// A copy's record with one operation count per slot of `w` ns (reads;
// each taking 10 us, the largest its slot's index + 1 us), its operations
// begun at `begin` ns and ended at `end` ns on the steady clock, a second
// later on the wall clock.
rec::record copy(std::int64_t begin, std::int64_t end, std::vector<std::uint64_t> ops,
                 std::int64_t w = 100000000) {
  rec::record r;
  r.ok = true;
  r.clock = {begin - 1000, begin, end};
  r.wall = {begin + 1000000000 - 1000, begin + 1000000000, end + 1000000000};
  r.slot_ns = w;
  for (std::size_t i = 0; i < ops.size(); ++i)
    r.slots.push_back({ops[i], 0, ops[i] * 4096, ops[i] * 10000, (i + 1) * 1000,
                       ops[i] ? rec::sparse{{static_cast<std::uint32_t>(rec::bucket_of(10000)), ops[i]}} : rec::sparse{},
                       {}});
  return r;
}

std::vector<double> counts(const sweep::timeline& t) {
  std::vector<double> v;
  for (const sweep::bin& b : t.bins) v.push_back(b.ops);
  return v;
}

// The copies' slots' histograms added whole, each in the run's slot that
// holds its middle: exact, whatever the copies' offsets, so the run's
// slots hold every operation's latency once.
TEST(timeline, slot_histograms_add_whole) {
  const std::int64_t s = 1000000000, w = 100000000;
  // A copy whose slots read at latencies of `lat` ns each.
  const auto at = [&](std::int64_t begin, std::vector<std::uint64_t> ops, std::uint64_t lat) {
    rec::record r = copy(begin, begin + static_cast<std::int64_t>(ops.size()) * w, ops);
    for (rec::slot& sl : r.slots) sl.read_lat = sl.reads ? rec::sparse{{static_cast<std::uint32_t>(rec::bucket_of(lat)), sl.reads}} : rec::sparse{};
    return r;
  };
  const auto b = [](std::uint64_t v) { return static_cast<std::uint32_t>(rec::bucket_of(v)); };
  struct {
    const char* what;
    std::vector<rec::record> rs;
    std::vector<rec::sparse> want;  // the run's slots' reads
  } cases[] = {
      {"together", {at(s, {2, 3}, 1000), at(s, {1, 1}, 5000)},
       {{{b(1000), 2}, {b(5000), 1}}, {{b(1000), 3}, {b(5000), 1}}}},
      {"under half a slot later: the same slots", {at(s, {2, 3}, 1000), at(s + 49999999, {1, 1}, 5000)},
       {{{b(1000), 2}, {b(5000), 1}}, {{b(1000), 3}, {b(5000), 1}}}},
      {"half a slot later: the next", {at(s, {2, 3}, 1000), at(s + 50000000, {1, 1}, 5000)},
       {{{b(1000), 2}}, {{b(1000), 3}, {b(5000), 1}}, {{b(5000), 1}}}},
      {"a quiet slot between", {at(s, {4, 0, 4}, 1000), at(s + 70000000, {0, 2}, 1000)},
       {{{b(1000), 4}}, {}, {{b(1000), 6}}}},
  };
  for (const auto& c : cases) {
    const sweep::timeline t = sweep::timeline_of(c.rs, false);
    EXPECT_TRUE(t.lat) << c.what;
    ASSERT_GE(t.bins.size(), c.want.size()) << c.what;
    std::uint64_t all = 0, want = 0;
    for (std::size_t i = 0; i < t.bins.size(); ++i) {
      EXPECT_EQ(t.bins[i].read_lat, i < c.want.size() ? c.want[i] : rec::sparse{}) << c.what << " slot " << i;
      EXPECT_EQ(rec::total(t.bins[i].read_lat), t.bins[i].reads) << c.what << " slot " << i;
      all += t.bins[i].reads;
    }
    for (const rec::record& r : c.rs)
      for (const rec::slot& sl : r.slots) want += sl.reads;
    EXPECT_EQ(all, want) << c.what;
  }
  // A record of an older worker, whose slots hold no histograms: no
  // latency over time, for the run of it with the others.
  rec::record old = copy(s, s + w, {3});
  old.slots[0].read_lat.clear();
  EXPECT_FALSE(sweep::timeline_of({at(s, {1}, 1000), old}, false).lat);
}

// The copies' slots summed, bin by bin from the first begin: copies that
// begin together add up; one that begins a whole slot later falls a bin
// later; one that begins within a bin shares each slot out by how much of
// it lies in each bin; one that ends early leaves the end to the others.
TEST(timeline, sums_copies_from_the_first_begin) {
  const std::int64_t s = 1000000000;
  struct {
    const char* what;
    std::vector<rec::record> rs;
    std::vector<double> ops;
    std::int64_t begin, end;
  } cases[] = {
      {"one copy", {copy(s, s + 300000000, {5, 6, 7})}, {5, 6, 7}, s, s + 300000000},
      {"together", {copy(s, s + 300000000, {5, 6, 7}), copy(s, s + 300000000, {1, 2, 3})},
       {6, 8, 10}, s, s + 300000000},
      {"a slot later",
       {copy(s + 100000000, s + 400000000, {1, 2, 3}), copy(s, s + 300000000, {5, 6, 7})},
       {5, 7, 9, 3}, s, s + 400000000},
      {"a quarter into a bin",
       {copy(s, s + 200000000, {8, 8}), copy(s + 25000000, s + 225000000, {4, 8})},
       {8 + 3, 8 + 1 + 6, 2}, s, s + 225000000},
      {"ending early",
       {copy(s, s + 400000000, {10, 10, 10, 10}), copy(s, s + 150000000, {10, 5})},
       {20, 15, 10, 10}, s, s + 400000000},
  };
  for (const auto& c : cases) {
    const sweep::timeline t = sweep::timeline_of(c.rs, false);
    EXPECT_EQ(t.slot_ns, 100000000) << c.what;
    EXPECT_EQ(counts(t), c.ops) << c.what;
    EXPECT_EQ(t.begin_ns, c.begin) << c.what;
    EXPECT_EQ(t.end_ns, c.end) << c.what;
  }
  // On the wall clock, the same a second later.
  const sweep::timeline w = sweep::timeline_of({copy(s, s + 200000000, {8, 8}), copy(s + 25000000, s + 225000000, {4, 8})}, true);
  EXPECT_EQ(counts(w), (std::vector<double>{11, 15, 2}));
  EXPECT_EQ(w.begin_ns, s + 1000000000);
  // Latencies go with the operations; the largest to each bin a slot
  // touches.
  const sweep::timeline l = sweep::timeline_of({copy(s, s + 200000000, {8, 8}), copy(s + 25000000, s + 225000000, {4, 8})}, false);
  ASSERT_EQ(l.bins.size(), 3u);
  EXPECT_EQ(l.bins[0].lat_sum_ns, 110000);
  EXPECT_EQ(l.bins[1].lat_sum_ns, 150000);
  EXPECT_EQ(l.bins[2].lat_sum_ns, 20000);
  EXPECT_EQ(l.bins[0].lat_max_ns, 1000u);
  EXPECT_EQ(l.bins[1].lat_max_ns, 2000u);
  EXPECT_EQ(l.bins[2].lat_max_ns, 2000u);
  EXPECT_EQ(sweep::rates(l), (std::vector<double>{110, 150, 20}));
}

// No time line where a record has no slots (an older version) or the
// copies' widths differ: none is made up.
TEST(timeline, none_without_slots_alike) {
  rec::record old = copy(0, 100, {});
  old.slot_ns = 0;
  EXPECT_EQ(sweep::timeline_of({copy(0, 100, {1}), old}, false).slot_ns, 0);
  EXPECT_EQ(sweep::timeline_of({copy(0, 100, {1}), copy(0, 100, {1}, 50000000)}, false).slot_ns, 0);
  EXPECT_EQ(sweep::timeline_of(std::vector<rec::record>{}, false).slot_ns, 0);
}

// Hosts' time lines moved each by its host's clock offset, in place, are
// what the moved copies make together: bins, histograms, begin, end.
TEST(timeline, hosts_moved_in_place_as_moved_copies) {
  const std::int64_t s = 1000000000, w = 100000000;
  const sweep::timeline a = sweep::timeline_of({copy(s, s + 3 * w, {5, 6, 7})}, true);
  const sweep::timeline b = sweep::timeline_of({copy(s + 7, s + 2 * w + 7, {4, 8}), copy(s, s + w, {2})}, true);
  for (const std::vector<std::int64_t>& shifts :
       std::vector<std::vector<std::int64_t>>{{0, 0}, {0, w}, {0, -w}, {0, w / 4}, {w / 2, -w / 2}, {-3 * w - 1, 5}, {0}}) {
    std::vector<sweep::timeline> moved = {sweep::shifted(a, shifts[0]),
                                          sweep::shifted(b, shifts.size() > 1 ? shifts[1] : 0)};
    const sweep::timeline want = sweep::combine(moved);
    const sweep::timeline got = sweep::combine({&a, &b}, shifts);
    EXPECT_EQ(sweep::to_json(got), sweep::to_json(want)) << shifts[0] << " " << (shifts.size() > 1 ? shifts[1] : 0);
    EXPECT_EQ(got.begin_ns, want.begin_ns);
  }
}

// Hosts' time lines travel as text and come back exactly.
TEST(timeline, travels_exactly) {
  const sweep::timeline t = sweep::timeline_of(
      {copy(7, 225000007, {8, 8}), copy(25000007, 225000007, {4, 8})}, false);
  sweep::timeline back;
  std::string why;
  ASSERT_TRUE(sweep::from_json(sweep::to_json(t), back, why)) << why;
  EXPECT_EQ(sweep::to_json(back), sweep::to_json(t));
  EXPECT_EQ(counts(back), counts(t));
  EXPECT_EQ(back.end_ns, t.end_ns);
  for (const char* bad : {"{}", "{\"slot_ns\":1,\"begin_ns\":0,\"end_ns\":0,\"bins\":[[1,2]]}",
                          "{\"slot_ns\":1,\"begin_ns\":0,\"end_ns\":0,\"lat\":true,\"longest_gap_ns\":0,\"bins\":[[1,2]]}",
                          "{\"slot_ns\":-1,\"begin_ns\":0,\"end_ns\":0,\"bins\":[]}", "[1"})
    EXPECT_FALSE(sweep::from_json(bad, back, why)) << bad;
}

// The rule at its edges: the windows' largest excursion from their mean
// just within 20% of it and just past; the least-squares line's rise from
// the first window to the last just within 10% and just past.
TEST(steady, the_rule_at_its_edges) {
  struct {
    const char* what;
    std::vector<double> v;
    steadiness want;
  } cases[] = {
      {"flat", {100, 100, 100, 100, 100}, steadiness::yes},
      {"excursion 19.9%", {119.9, 80.1, 100, 80.1, 119.9}, steadiness::yes},
      {"excursion 20.1%", {120.1, 79.9, 100, 79.9, 120.1}, steadiness::no},
      {"rise 9.96%", {95.02, 97.51, 100, 102.49, 104.98}, steadiness::yes},
      {"rise 10.04%", {94.98, 97.49, 100, 102.51, 105.02}, steadiness::no},
      {"fall 10.04%", {105.02, 102.51, 100, 97.49, 94.98}, steadiness::no},
      // Windows of two values each, the first value left over: only the
      // last ten count, and each window is the mean of its two.
      {"windows of two", {0, 60, 140, 140, 60, 100, 100, 100, 100, 100, 100}, steadiness::yes},
      {"windows of two, one off", {100, 60, 140, 140, 60, 100, 100, 100, 100, 100, 161}, steadiness::no},
      {"a cliff halfway", {100, 100, 100, 100, 100, 50, 50, 50, 50, 50}, steadiness::no},
      {"nothing done", {0, 0, 0, 0, 0}, steadiness::no},
      {"four values", {100, 100, 100, 100}, steadiness::too_short},
      {"none", {}, steadiness::too_short},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::steady(c.v), c.want) << c.what;
}

// The judgement of the bins wholly within a window: from a bin's edge or
// the next one, to the run's last end at most (the last bin, of which the
// run held only part, is not one).
TEST(steady, the_bins_within_a_window) {
  const std::int64_t w = 100000000;
  // Two slow bins, eight steady ones, and a last one a tenth held.
  const sweep::timeline t = sweep::timeline_of(
      {copy(0, 10 * w + w / 10, {10, 10, 100, 100, 100, 100, 100, 100, 100, 100, 10})}, false);
  EXPECT_EQ(sweep::whole_bins(t), 10u);
  EXPECT_EQ(sweep::ramp_bins(t, 1), 1u);
  EXPECT_EQ(sweep::ramp_bins(t, w), 1u);
  EXPECT_EQ(sweep::ramp_bins(t, w + 1), 2u);
  struct {
    std::int64_t from, to;
    steadiness want;
  } cases[] = {
      {0, 11 * w, steadiness::no},          // the slow bins in
      {2 * w, 11 * w, steadiness::yes},     // the last, part-held bin out
      {w + 1, 11 * w, steadiness::yes},     // from the next bin's edge
      {2 * w, 10 * w + w / 10, steadiness::yes},
      {0, 10 * w, steadiness::no},
      {2 * w, 7 * w, steadiness::yes},      // five bins
      {2 * w, 7 * w - 1, steadiness::too_short},
      {6 * w, 11 * w, steadiness::too_short},  // four whole bins
      {5 * w, 5 * w, steadiness::too_short},
      {-w, 11 * w, steadiness::no},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::steady(t, c.from, c.to), c.want) << c.from << " to " << c.to;
  EXPECT_EQ(sweep::steady(sweep::timeline(), 0, w), steadiness::too_short);
}

}  // namespace
