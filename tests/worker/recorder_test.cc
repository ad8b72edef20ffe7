// The record's largest size, which its room is taken for at setup, and the
// error it keeps.
#include "worker/recorder.h"

#include "record/json.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/run.h"
#include "common/workload.h"
#include "platform/host.h"
#include "platform/self.h"
#include "support/scratch.h"

namespace {

rec::record copy_of(const char* host) {
  rec::record r;
  r.host = host;
  r.pid = 4312;
  r.args = {"70", "100", "4096", "0", "25600", "7", "10000", "scratch \"one\".img"};
  return r;
}

// As long a record as a copy can make: failed with the longest error, and
// every latency in a bucket of its own.
rec::record fullest(std::uint64_t iters, char ch) {
  rec::record r = copy_of("node7");
  r.error.assign(plm::max_error, ch);
  r.clock = r.wall = {-1234567890123456789, -1234567890123456789, -1234567890123456789};
  std::uint64_t left = iters;
  for (int b = rec::nbuckets - 1; b >= 0 && left > 0; --b)
    for (rec::direction* d : {&r.read, &r.write})
      if (left > 0) {
        d->lat.add(rec::bounds_of(b).hi);
        --left;
      }
  for (rec::direction* d : {&r.read, &r.write}) {
    d->ops = d->lat.n;
    d->bytes = d->lat.n * 1073741824;
    d->errors = 1;
  }
  r.cpu = {-1234567890123456789, -1234567890123456789};
  r.slot_ns = 60000000000;
  // A run as long as the room holds, each operation in a slot of its own,
  // of the largest blocks and latencies.
  r.slots.resize(plm::room_slots);
  // Their histograms as full as the operations make them, up to the
  // buckets a slot takes room for, at the longest bounds.
  std::uint64_t cells = std::min<std::uint64_t>(iters, plm::room_slots * plm::room_cells);
  for (std::size_t i = 0; i < plm::room_slots && i < iters; ++i) {
    r.slots[i] = {iters, iters, iters * 2147483647u, ~std::uint64_t{0}, ~std::uint64_t{0}, {}, {}};
    rec::slot& sl = r.slots[i];
    for (std::size_t k = 0; k < plm::room_cells && cells > 0; ++k, --cells)
      (k % 2 ? sl.write_lat : sl.read_lat).push_back({static_cast<std::uint32_t>(rec::nbuckets - 1 - static_cast<int>(k / 2)), 1});
    // A slot's histograms hold its operations, as a reader asks: the
    // first bucket the rest.
    for (rec::sparse* h : {&sl.read_lat, &sl.write_lat})
      if (!h->empty()) h->front().count = iters - (h->size() - 1);
  }
  r.longest_gap_ns = -1234567890123456789;
  r.transfers = {{r.args.back(), rec::buffering::unaligned}};
  return r;
}

TEST(records, largest_bounds_the_fullest_records) {
  // Few operations, and more than the buckets of both directions.
  // And a verified copy's, whose counts are at their longest too.
  for (std::uint64_t iters : {0u, 1u, 7u, 500u, 2u * rec::nbuckets + 100u}) {
    for (char ch : {'\x01', '"', 'x'}) {
      rec::record r = fullest(iters, ch);
      const std::size_t bound = plm::largest_record(r, iters);
      EXPECT_LE(rec::to_json(r).size(), bound) << iters << " operations";
      const std::uint64_t most = ~std::uint64_t{0};
      r.verify = {true, most, most, most, most, most, most};
      EXPECT_LE(rec::to_json(r).size(), plm::largest_record(r, iters)) << iters << " verified";
      // Every device told as buffered, each under a long name.
      rec::record many = r;
      many.args.resize(static_cast<std::size_t>(rav::workload_fields));
      many.transfers.clear();
      for (int d = 0; d < rav::max_devs; ++d) {
        many.args.push_back(std::string(200, ch) + std::to_string(d));
        many.transfers.push_back({many.args.back(), rec::buffering::unaligned});
      }
      EXPECT_LE(rec::to_json(many).size(), plm::largest_record(many, iters)) << iters << " devices";
      // A bound, not a guess: within a few bytes of the record's own kind.
      if (ch == '\x01') {
        // Each operation may take a bucket of its slot too, whose count the
        // bound takes at its longest.
        EXPECT_LT(bound, rec::to_json(r).size() + 2000 + 16 * iters);
      }
    }
  }
}

TEST(records, largest_grows_with_the_operations_until_the_buckets_are_full) {
  const rec::record r = copy_of("node7");
  EXPECT_LT(plm::largest_record(r, 10), plm::largest_record(r, 1000));
  // Counts of as many digits, and no bucket of the room's slots left to
  // fill.
  EXPECT_EQ(plm::largest_record(r, plm::room_slots * plm::room_cells), plm::largest_record(r, 900000));
}

TEST(records, error_is_kept_whole_up_to_its_bound_and_cut_between_characters) {
  EXPECT_EQ(plm::recorded_error("x.img: short"), "x.img: short");
  const std::string exact(plm::max_error, 'a');
  EXPECT_EQ(plm::recorded_error(exact), exact);
  std::string euros;
  while (euros.size() < 2 * plm::max_error) euros += "\xe2\x82\xac";  // 3 bytes each
  const std::string cut = plm::recorded_error(euros);
  EXPECT_EQ(cut.size(), plm::max_error / 3 * 3);
  EXPECT_EQ(cut, euros.substr(0, cut.size()));
}

// The width from PLOMET_SLOT_MS: whole ms from 1 to 60000, as plain as
// the arguments, else the default; anything else refused in one line.
TEST(records, slot_width) {
  const std::int64_t ms = 1000000;
  struct {
    const char* text;
    std::int64_t ns;  // 0: refused
  } cases[] = {
      {nullptr, 100 * ms}, {"", 100 * ms}, {"1", ms}, {"250", 250 * ms}, {"60000", 60000 * ms},
      {"0", 0},  {"60001", 0}, {"-5", 0}, {"+5", 0}, {" 5", 0}, {"5 ", 0}, {"5ms", 0},
      {"1.5", 0}, {"0x10", 0}, {"99999999999999999999999", 0}, {"a\nb", 0},
  };
  for (const auto& c : cases) {
    std::int64_t ns = -1;
    std::string why;
    const bool ok = plm::slot_width(c.text, ns, why);
    EXPECT_EQ(ok, c.ns != 0) << (c.text ? c.text : "(unset)");
    if (ok) {
      EXPECT_EQ(ns, c.ns) << c.text;
    } else {
      EXPECT_EQ(why, std::string("PLOMET_SLOT_MS ") + rec::json::quote(c.text) +
                         " is not a whole number of ms from 1 to 60000");
      EXPECT_EQ(why.find('\n'), std::string::npos);
    }
  }
}

// Operations go to the slot where they ended, counted from the begin; the
// slots between are there, empty; none is made past the last operation.
TEST(records, operations_in_their_slots) {
  const std::int64_t w = 100, begin = 5000;
  struct op {
    std::int64_t at;
    bool read;
    std::uint64_t lat;
  } ops[] = {
      {begin, true, 7},          {begin + w - 1, false, 30}, {begin + w, true, 5},
      {begin + 5 * w + 3, true, 9}, {begin + 5 * w + 99, false, 2}, {begin + 6 * w, true, 1},
  };
  // Latencies under 128 ns have a bucket each, the value itself.
  const std::vector<rec::slot> want = {
      {1, 1, 1024, 37, 30, {{7, 1}}, {{30, 1}}}, {1, 0, 512, 5, 5, {{5, 1}}, {}}, {}, {}, {},
      {1, 1, 1024, 11, 9, {{9, 1}}, {{2, 1}}},   {1, 0, 512, 1, 1, {{1, 1}}, {}},
  };
  plm::recorder out;
  out.r().slot_ns = w;
  out.began(begin);
  for (const op& o : ops) out.done(o.read, o.at, o.lat);
  out.ended(begin + 7 * w, 512);
  EXPECT_TRUE(out.r().slots.empty()) << "kept packed, not as the record's vectors";
  ASSERT_EQ(out.slots(), want.size());
  std::vector<rec::slot> got;
  for (std::size_t i = 0; i < want.size(); ++i) got.push_back(out.slot(i));
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].reads, want[i].reads) << "slot " << i;
    EXPECT_EQ(got[i].writes, want[i].writes) << "slot " << i;
    EXPECT_EQ(got[i].bytes, want[i].bytes) << "slot " << i;
    EXPECT_EQ(got[i].lat_sum_ns, want[i].lat_sum_ns) << "slot " << i;
    EXPECT_EQ(got[i].lat_max_ns, want[i].lat_max_ns) << "slot " << i;
    EXPECT_EQ(got[i].read_lat, want[i].read_lat) << "slot " << i;
    EXPECT_EQ(got[i].write_lat, want[i].write_lat) << "slot " << i;
  }
  EXPECT_EQ(out.r().longest_gap_ns, 4 * w + 3) << "from the second slot's read to the sixth's";
  EXPECT_EQ(out.r().read.ops, 4u);
  EXPECT_EQ(out.r().write.ops, 2u);
  EXPECT_GT(out.r().cpu.user_ns + out.r().cpu.sys_ns, 0) << "taken when the operations ended";

  plm::recorder none;
  none.r().slot_ns = w;
  none.began(begin);
  none.ended(begin + 3 * w, 4096);
  EXPECT_EQ(none.slots(), 0u);
}

class recorder_file : public scratch {};

// A run that outlasts the room of its slots has its record extended when
// it writes it, whole.
TEST_F(recorder_file, record_longer_than_its_room_is_written_whole) {
  const char* argv[] = {"plomet.exe", "100", "0", "4096", "0", "16", "7", "10", "x.img"};
  plm::recorder out;
  std::string why;
  const std::int64_t start = plat::now_ns(), w = 1000000;
  ASSERT_TRUE(out.open(dir, 9, argv, start, w, why)) << why;
  ASSERT_TRUE(out.reserve(10, why)) << why;
  const std::size_t room = plm::largest_record(out.r(), 10);
  out.began(start);
  const std::size_t n = 4 * plm::room_slots;
  for (std::size_t i = 0; i < n; ++i)
    out.done(true, start + static_cast<std::int64_t>(i) * w, 123456789012);
  out.ended(start + static_cast<std::int64_t>(n) * w, 4096);
  ASSERT_TRUE(out.finish("", why)) << why;
  const std::string path = at(rec::file_name(out.r().host, out.r().pid));
  EXPECT_GT(std::filesystem::file_size(path), room);
  rec::record back;
  ASSERT_TRUE(rec::load(path, back, why)) << why;
  EXPECT_EQ(back.slots.size(), n);
  EXPECT_EQ(back.read.ops, n);
  EXPECT_EQ(back.slot_ns, w);
}

// A copy held up between its start and its record's open (a slow start,
// a busy machine) still records the wall clock of its start, which the
// sweep lines the copies and the hosts up by, not of the open.
TEST_F(recorder_file, wall_start_is_the_copy_start_not_the_open) {
  const char* argv[] = {"plomet.exe", "100", "0", "4096", "0", "16", "7", "10", "x.img"};
  plm::recorder out;
  std::string why;
  const std::int64_t held = 2000000000, ms = 1000000;
  const std::int64_t before = plat::wall_ns();
  const std::int64_t start = plat::now_ns() - held;
  ASSERT_TRUE(out.open(dir, 9, argv, start, ms, why)) << why;
  const std::int64_t after = plat::wall_ns();
  EXPECT_GE(out.r().wall.start, before - held - 5 * ms);
  EXPECT_LE(out.r().wall.start, after - held + 5 * ms);
  out.began(start + held / 2);
  EXPECT_EQ(out.r().wall.begin - out.r().wall.start, held / 2);
}

}  // namespace
