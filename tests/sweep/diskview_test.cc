// The device's view of a run: its figures, the totals the CSV has, and
// the table's lines of it.
#include "sweep/diskview.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using sweep::disk_use;
using sweep::host_disks;

constexpr std::int64_t ms = 1000000;

// A device that completed `reads` reads of `sectors` in all and `writes`
// writes, busy `busy` ms with `queue` ms of requests in flight.
disk_use disk(const char* name, bool first, std::uint64_t reads, std::uint64_t sectors, std::uint64_t writes,
              std::uint64_t busy, std::uint64_t queue) {
  return {name, first, {reads, 3, sectors, reads / 2, writes, 5, writes * 8, writes, busy, queue}};
}

TEST(disk_totals, of_the_devices_the_copies_reach_first) {
  struct row {
    const char* what;
    std::vector<host_disks> hosts;
    bool counted, from_cache;
    double ops, util, queue, issued_per_done;
  };
  const double none = std::nan("");
  const row rows[] = {
      // Direct reads: a request each, 4 KiB each, over a second.
      {"direct", {{"a", 1000 * ms, 2000, 0, 2000 * 4096, {disk("loop0", true, 2000, 16000, 0, 400, 900)}, {}}},
       true, false, 2000, 40, 0.9, 1},
      // Buffered reads served from the cache: the device read nothing.
      {"cached", {{"a", 1000 * ms, 2000, 0, 2000 * 4096, {disk("loop0", true, 0, 0, 0, 0, 0)}, {}}},
       true, true, 0, 0, 0, none},
      // Read ahead: fewer, larger requests of the same bytes are no cache's.
      {"read ahead", {{"a", 1000 * ms, 2048, 0, 2048 * 4096, {disk("loop0", true, 64, 16384, 0, 500, 500)}, {}}},
       true, false, 64, 50, 0.5, 32},
      // Half the bytes and a little less: the cache's.
      {"just under half", {{"a", 1000 * ms, 100, 0, 100 * 4096, {disk("sda", true, 100, 399, 0, 1, 1)}, {}}},
       true, true, 100, 0.1, 0.001, 1},
      // tmpfs: nothing to count.
      {"no counters", {{"a", 1000 * ms, 100, 0, 409600, {}, {"/dev/shm/f"}}}, false, false, none, none, none, none},
      // Two hosts: the ops summed, the busiest device the copies reach
      // first, none below them (the disk under a loop device's file).
      {"two hosts",
       {{"a", 1000 * ms, 0, 1000, 0, {disk("loop0", true, 0, 0, 1000, 500, 1000), disk("vda", false, 9, 9, 90000, 60000, 90000)}, {}},
        {"b", 500 * ms, 0, 1000, 0, {disk("sdb", true, 0, 0, 1000, 400, 1000)}, {}}},
       true, false, 3000, 80, 3, 1},
  };
  for (const row& r : rows) {
    const sweep::disk_totals t = sweep::totals_of(r.hosts);
    EXPECT_EQ(t.counted, r.counted) << r.what;
    EXPECT_EQ(t.from_cache, r.from_cache) << r.what;
    for (const auto& [got, want, name] : {std::tuple{t.ops_per_sec, r.ops, "ops"}, std::tuple{t.util_pct, r.util, "util"},
                                           std::tuple{t.queue, r.queue, "queue"},
                                           std::tuple{t.issued_per_done, r.issued_per_done, "issued"}}) {
      if (std::isnan(want))
        EXPECT_TRUE(std::isnan(got)) << r.what << " " << name << " " << got;
      else
        EXPECT_NEAR(got, want, 1e-9) << r.what << " " << name;
    }
  }
}

TEST(disk_figures, a_direction_not_done_has_no_time_per_request) {
  const sweep::disk_figures f = sweep::figures_of(disk("sda", true, 0, 0, 100, 250, 500), 500 * ms, 3500 * ms);
  EXPECT_DOUBLE_EQ(f.ops_per_sec, 200);
  EXPECT_DOUBLE_EQ(f.util_pct, 50);
  EXPECT_DOUBLE_EQ(f.queue, 1);
  EXPECT_TRUE(std::isnan(f.read_ms_per_op));
  EXPECT_DOUBLE_EQ(f.write_ms_per_op, 1);
  EXPECT_EQ(f.over_ns, 500 * ms);
  // Busy longer than the copies' window: others' I/O is in, and the
  // figures are over the whole time the counts are of.
  EXPECT_FALSE(sweep::busy_outside(disk("sda", true, 0, 0, 100, 505, 500), 500 * ms));
  EXPECT_TRUE(sweep::busy_outside(disk("sda", true, 0, 0, 100, 700, 500), 500 * ms));
  const sweep::disk_figures shared = sweep::figures_of(disk("sda", true, 0, 0, 700, 700, 1400), 500 * ms, 3500 * ms);
  EXPECT_EQ(shared.over_ns, 3500 * ms);
  EXPECT_DOUBLE_EQ(shared.ops_per_sec, 200);
  EXPECT_DOUBLE_EQ(shared.util_pct, 20);
  EXPECT_DOUBLE_EQ(shared.queue, 0.4);
  // A run of 2 ms that the kernel counted a 4 ms tick busy was busy all
  // of it, not twice.
  EXPECT_DOUBLE_EQ(sweep::figures_of(disk("sda", true, 0, 0, 10, 4, 4), 2 * ms, 3002 * ms).util_pct, 100);
  EXPECT_TRUE(std::isnan(sweep::figures_of(disk("sda", true, 0, 0, 10, 4, 4), 0, 0).util_pct));
}

TEST(disk_lines, the_counts_served_from_the_cache_and_the_devices_with_no_counters) {
  EXPECT_EQ(sweep::disk_lines({}), "");
  EXPECT_EQ(sweep::disk_lines({{1}, {}}),
            "reads at 1 copy were served from the system's cache, not the device: the device read less than half "
            "the bytes the copies read (the rows are marked from_cache)\n");
  EXPECT_EQ(sweep::disk_lines({{1, 2, 4}, {"/dev/shm/a", "b:/mnt/nfs/f"}}),
            "reads at 1, 2 and 4 copies were served from the system's cache, not the device: the device read less "
            "than half the bytes the copies read (the rows are marked from_cache)\n"
            "no device counters for /dev/shm/a and b:/mnt/nfs/f (no block device under it: tmpfs, FUSE, NFS; or "
            "Windows)\n");
}

}  // namespace
