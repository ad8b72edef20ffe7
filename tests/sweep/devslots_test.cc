// The device's counters read through a run, put onto its slots: whole
// counts that add up to the readings', each slot's share of the time
// between two readings, and nothing told where the readings cannot be
// believed.
#include "sweep/devslots.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr std::int64_t ms = 1000000;

// Readings of `reads` at `at` (ms); the device busy a ms for each read.
struct readings {
  std::vector<std::int64_t> at;
  std::vector<plat::disk_counts> n;
};
readings of(std::vector<std::int64_t> at_ms, const std::vector<std::uint64_t>& reads) {
  readings r;
  for (std::size_t i = 0; i < at_ms.size(); ++i) {
    r.at.push_back(at_ms[i] * ms);
    plat::disk_counts c;
    c.reads = reads[i];
    c.busy_ms = reads[i];
    r.n.push_back(c);
  }
  return r;
}

TEST(disk_slots, readings_onto_slots) {
  struct row {
    const char* what;
    readings r;
    std::int64_t begin, end, width;  // ms
    std::size_t slots;
    std::vector<std::uint64_t> reads;  // each slot's; none: not told
    std::vector<std::int64_t> lengths;  // ms
    std::int64_t from = 0, to = 0;  // ms: the host's copies' time, where not the run's
  };
  const row rows[] = {
      {"readings on the slots' edges", of({0, 100, 200, 300}, {0, 10, 30, 60}), 0, 300, 100, 3, {10, 20, 30}, {100, 100, 100}},
      // The reading before the begin is taken as had at it, the one after
      // the end as had at that: the run's own I/O is within it.
      {"readings between the slots' edges", of({-50, 50, 150, 250, 350}, {0, 100, 200, 300, 400}), 0, 300, 100, 3,
       {150, 100, 150}, {100, 100, 100}},
      {"a slot with no reading inside", of({0, 300}, {0, 300}), 0, 300, 100, 3, {100, 100, 100}, {100, 100, 100}},
      {"a run shorter than a slot", of({-20, 80}, {5, 25}), 0, 40, 100, 1, {20}, {40}},
      {"the last slot holds what is left", of({0, 100, 200, 300}, {0, 10, 20, 30}), 0, 250, 100, 3, {10, 10, 10}, {100, 100, 50}},
      {"wider slots", of({0, 100, 200, 300}, {0, 10, 20, 30}), 0, 300, 200, 2, {20, 10}, {200, 100}},
      // A slot the run's time line holds past its end.
      {"a slot past the end", of({0, 100}, {0, 7}), 0, 100, 100, 2, {7, 0}, {100, 0}},
      // Shares are whole: 10 reads over three slots.
      {"whole counts", of({0, 300}, {0, 10}), 0, 300, 100, 3, {3, 3, 4}, {100, 100, 100}},
      // Setup before the begin, wholly between two earlier readings, is
      // none of the run's.
      {"I/O before the run", of({-200, -100, 50, 150}, {0, 1000, 1010, 1020}), 0, 100, 100, 1, {20}, {100}},
      {"a counter that went back", of({0, 100, 200}, {10, 5, 20}), 0, 200, 100, 2, {}, {}},
      {"a counter that wrapped", of({0, 100, 200}, {4294967290u, 3, 20}), 0, 200, 100, 2, {}, {}},
      {"readings after the begin", of({10, 100, 200}, {0, 5, 10}), 0, 200, 100, 2, {}, {}},
      {"readings before the end", of({0, 100, 190}, {0, 5, 10}), 0, 200, 100, 2, {}, {}},
      {"readings out of order", of({0, 150, 100, 200}, {0, 5, 6, 10}), 0, 200, 100, 2, {}, {}},
      // Of many hosts: one whose copies ended before the others', its
      // readings with them; one whose began after.
      {"a host that ended first", of({-50, 150}, {0, 30}), 0, 300, 100, 3, {30, 0, 0}, {100, 100, 100}, 0, 100},
      {"a host that began last", of({50, 350}, {0, 20}), 0, 300, 100, 3, {0, 10, 10}, {100, 100, 100}, 100, 300},
      {"a host's readings that end before its copies", of({-50, 90}, {0, 30}), 0, 300, 100, 3, {}, {}, 0, 100},
  };
  for (const row& r : rows) {
    const bool own = r.from != 0 || r.to != 0;
    const std::vector<sweep::disk_slot> got = sweep::slots_of(r.r.at, r.r.n, (own ? r.from : r.begin) * ms,
                                                              (own ? r.to : r.end) * ms,
                                                              {r.begin * ms, r.end * ms, r.width * ms, r.slots});
    std::vector<std::uint64_t> reads, busy;
    std::vector<std::int64_t> lengths, from;
    for (const sweep::disk_slot& s : got) {
      reads.push_back(s.n.reads);
      busy.push_back(s.n.busy_ms);
      lengths.push_back(s.ns / ms);
      from.push_back(s.from_ns / ms);
    }
    EXPECT_EQ(reads, r.reads) << r.what;
    EXPECT_EQ(busy, r.reads) << r.what << ": every counter alike";
    EXPECT_EQ(lengths, r.lengths) << r.what;
    for (std::size_t i = 0; i < from.size(); ++i) EXPECT_EQ(from[i], static_cast<std::int64_t>(i) * r.width) << r.what;
  }
}

TEST(disk_slots, figures_of_a_slot) {
  plat::disk_counts n;
  n.reads = 2883;
  n.read_sectors = 23068;
  n.read_ms = 95;
  n.writes = 1192;
  n.write_sectors = 9541;
  n.write_ms = 41;
  n.busy_ms = 82;
  n.queue_ms = 136;
  const sweep::disk_slot_figures f = sweep::figures_of(sweep::disk_slot{0, 100 * ms, n});
  EXPECT_DOUBLE_EQ(f.read_ops_per_sec, 28830);
  EXPECT_DOUBLE_EQ(f.write_ops_per_sec, 11920);
  EXPECT_NEAR(f.read_mib_per_sec, 23068 * 512.0 / 1048576 / 0.1, 1e-9);
  EXPECT_NEAR(f.write_mib_per_sec, 9541 * 512.0 / 1048576 / 0.1, 1e-9);
  EXPECT_DOUBLE_EQ(f.util_pct, 82);
  EXPECT_DOUBLE_EQ(f.queue, 1.36);
  EXPECT_DOUBLE_EQ(f.read_ms_per_op, 95.0 / 2883);
  EXPECT_DOUBLE_EQ(f.write_ms_per_op, 41.0 / 1192);
  // No time, no requests: nothing told.
  const sweep::disk_slot_figures none = sweep::figures_of(sweep::disk_slot{100 * ms, 0, {}});
  for (const double v : {none.read_ops_per_sec, none.write_mib_per_sec, none.util_pct, none.queue, none.read_ms_per_op})
    EXPECT_TRUE(std::isnan(v));
}

TEST(disk_slots, each_hosts_devices_apart) {
  sweep::host_readings a{"a", 0, 100 * ms, {{0, 100 * ms}, {{"loop0", true, {{}, {}}}, {"vda", false, {{}, {}}}}}};
  a.r.disks[0].n[1].reads = 8;
  a.r.disks[1].n[0].reads = 9;  // went back
  sweep::disk_readings b{{50 * ms, 150 * ms}, {{"loop0", true, {{}, {}}}}};
  b.disks[0].n[1].writes = 4;
  // b's readings on the lead's clock, 50 ms behind a's.
  const std::vector<sweep::disk_line> got =
      sweep::disk_lines_of({a, sweep::host_readings{"b", 0, 100 * ms, sweep::shifted(b, -50 * ms)}}, {0, 100 * ms, 100 * ms, 1});
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[0].host + ":" + got[0].name, "a:loop0");
  EXPECT_TRUE(got[0].first);
  EXPECT_EQ(got[0].slots.at(0).n.reads, 8u);
  EXPECT_EQ(got[1].host + ":" + got[1].name, "b:loop0");
  EXPECT_EQ(got[1].slots.at(0).n.writes, 4u);
}

}  // namespace
