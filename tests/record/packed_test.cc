// A run's slots packed while it goes on and given back as the record has
// them; the record written in pieces.
#include "record/packed.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dense = std::vector<std::uint64_t>;

// Cells come out by rising bucket and without zero counts, so the result can be compared with ==
// to what a slot gives back.
rec::sparse sparse_of(const dense& d) {
  rec::sparse s;
  for (std::size_t b = 0; b < d.size(); ++b)
    if (d[b]) s.push_back({static_cast<std::uint32_t>(b), d[b]});
  return s;
}

// One slot's cells, by rising bucket and with no zero counts, as get is expected to return them.
struct fill {
  const char* what;
  std::vector<rec::cell> reads, writes;
};

// Sized to all the buckets because add gets bare pointers, with no length to go by.
dense dense_of(const std::vector<rec::cell>& cs) {
  dense d(rec::nbuckets, 0);
  for (const rec::cell& c : cs) d[c.bucket] = c.count;
  return d;
}

std::vector<fill> fills() {
  const std::uint32_t last = rec::nbuckets - 1;
  std::vector<rec::cell> every;
  // Each count is its bucket's number plus one: none is zero, which a sparse list would leave out,
  // and a cell that moved by one bucket would show.
  for (std::uint32_t b = 0; b <= last; ++b) every.push_back({b, b + 1});
  return {
      {"quiet", {}, {}},
      {"the first bucket", {{0, 1}}, {}},
      {"the last bucket, the largest count", {}, {{last, ~std::uint64_t{0}}}},
      {"far apart: gaps of many bytes", {{3, 127}, {200, 128}, {last, 1}}, {{1, 16384}, {last - 1, 1ull << 32}}},
      {"side by side: gaps of none", {{10, 1}, {11, 2}, {12, 3}}, {{127, 5}, {128, 6}}},
      {"every bucket of both", every, every},
  };
}

TEST(packed, slots_come_back_as_they_went_in_and_leave_the_counts_clear) {
  rec::packed_slots p, sp;
  const std::vector<fill> fs = fills();
  for (const fill& f : fs) {
    // Made anew for each fill, as add clears the arrays it is given; the checks below hold it to
    // that.
    dense r = dense_of(f.reads), w = dense_of(f.writes);
    std::uint64_t nr = 0, nw = 0;
    for (const rec::cell& c : f.reads) nr += c.count;
    for (const rec::cell& c : f.writes) nw += c.count;
    // With the largest count the byte product wraps, to 2^64 - 4096. Unsigned arithmetic defines
    // this, and the check of bytes below wraps the same way.
    p.add(nr, nw, (nr + nw) * 4096, 1234567890123, ~std::uint64_t{0} - 1, r.data(), w.data());
    // And as a reader has it, sparse.
    sp.add({nr, nw, (nr + nw) * 4096, 1234567890123, ~std::uint64_t{0} - 1, f.reads, f.writes});
    EXPECT_EQ(r, dense(rec::nbuckets, 0)) << f.what;
    EXPECT_EQ(w, dense(rec::nbuckets, 0)) << f.what;
  }
  // Only p gets the quiet slot, hence the two different sizes; its index is fs.size().
  p.add_quiet();
  ASSERT_EQ(p.size(), fs.size() + 1);
  ASSERT_EQ(sp.size(), fs.size());
  // Reused for every get on purpose, so that cells left over from an earlier slot would show.
  rec::slot s, t;
  for (std::size_t i = 0; i < fs.size(); ++i) {
    sp.get(i, t);
    EXPECT_EQ(t.read_lat, fs[i].reads) << fs[i].what << ", from sparse";
    EXPECT_EQ(t.write_lat, fs[i].writes) << fs[i].what << ", from sparse";
    EXPECT_EQ(t.bytes, (t.reads + t.writes) * 4096) << fs[i].what << ", from sparse";
    p.get(i, s);
    EXPECT_EQ(s.read_lat, fs[i].reads) << fs[i].what;
    EXPECT_EQ(s.write_lat, fs[i].writes) << fs[i].what;
    EXPECT_EQ(s.bytes, (s.reads + s.writes) * 4096) << fs[i].what;
    EXPECT_EQ(s.lat_sum_ns, 1234567890123u) << fs[i].what;
    EXPECT_EQ(s.lat_max_ns, ~std::uint64_t{0} - 1) << fs[i].what;
  }
  // The fill read just before has every bucket set, so s is at its fullest when the quiet slot
  // goes into it.
  p.get(fs.size(), s);
  EXPECT_EQ(s.reads + s.writes + s.bytes + s.lat_sum_ns + s.lat_max_ns, 0u);
  EXPECT_TRUE(s.read_lat.empty() && s.write_lat.empty()) << "the room reused holds nothing of the slot before";
}

// Enough full slots to fill several blocks: each one whole, wherever a
// block ends.
TEST(packed, slots_over_many_blocks) {
  rec::packed_slots p;
  const std::size_t n = 400;
  for (std::size_t i = 0; i < n; ++i) {
    dense r(rec::nbuckets), w(rec::nbuckets);
    for (std::size_t b = 0; b < r.size(); ++b) {
      // A third of the read buckets and half of the write buckets are filled, shifted by one with
      // each slot so that neighbours differ.
      r[b] = (b + i) % 3 ? 0 : i * 1000 + b;
      w[b] = (b + i) % 2 ? i + 1 : 0;
    }
    // Every seventh slot, from slot 0 on, is quiet; the arrays filled above are dropped.
    if (i % 7 == 0) {
      p.add_quiet();
      continue;
    }
    // Taken before add, which clears both arrays.
    const rec::sparse want_r = sparse_of(r), want_w = sparse_of(w);
    p.add(rec::total(want_r), rec::total(want_w), 0, i, i, r.data(), w.data());
    rec::slot s;
    // Read back at once, while later slots are still to come; the loop at the end reads them all
    // again.
    p.get(p.size() - 1, s);
    ASSERT_EQ(s.read_lat, want_r) << "slot " << i;
    ASSERT_EQ(s.write_lat, want_w) << "slot " << i;
  }
  ASSERT_EQ(p.size(), n);
  // And after all of them, the first ones again.
  for (std::size_t i = 0; i < n; ++i) {
    rec::slot s;
    p.get(i, s);
    // The latency sum was given as i, so it tells which slot came back; the quiet ones have 0.
    EXPECT_EQ(s.lat_sum_ns, i % 7 ? i : 0) << "slot " << i;
    EXPECT_TRUE(s.has_lat()) << "slot " << i;
  }
}

// A long record given out in pieces no larger than about a slot more than
// the writer's piece, which read back whole is the record; and nothing
// more once its sink says no.
TEST(packed, record_in_pieces) {
  rec::record r;
  r.host = "node7";
  r.args = {"70", "100", "4096", "0", "25600", "7", "3", "x.img"};
  r.ok = true;
  r.slot_ns = 100000000;
  rec::packed_slots p;
  dense rd(rec::nbuckets), wr(rec::nbuckets);  // left clear by each add
  // Each slot has 3 + 1 reads and 2 writes, so 6 * 4096 bytes. Only these cells are set because
  // add has cleared the ones before; the totals in r are added up alongside, to 20000 * 4 = 80000
  // reads and 40000 writes.
  for (std::size_t i = 0; i < 20000; ++i) {
    rd[i % 300] = 3;
    rd[1000 + i % 7] = 1;
    wr[2000] = 2;
    p.add(4, 2, 6 * 4096, 100 * std::uint64_t{i}, 1000 + std::uint64_t{i}, rd.data(), wr.data());
    r.read.lat.counts[i % 300] += 3;
    r.read.lat.counts[1000 + i % 7] += 1;
    r.write.lat.counts[2000] += 2;
  }
  r.read.ops = r.read.lat.n = 80000;
  r.write.ops = r.write.lat.n = 40000;
  r.read.bytes = r.read.ops * 4096;
  r.write.bytes = r.write.ops * 4096;
  // The slots come from here while r.slots stays empty. The lambda unpacks into the caller's slot
  // and returns that same one; it holds p by reference, so p must outlive it.
  const rec::slot_source from{p.size(), [&](std::size_t i, rec::slot& s) -> const rec::slot& {
                                p.get(i, s);
                                return s;
                              }};
  std::string text;
  std::size_t pieces = 0, largest = 0;
  ASSERT_TRUE(rec::write_json(r, from, [&](std::string_view t) {
    text += t;
    ++pieces;
    largest = std::max(largest, t.size());
    return true;
  }));
  EXPECT_GT(pieces, 10u);
  EXPECT_LT(largest, 64u * 1024 + 4096) << "a piece is never the whole";
  rec::record back;
  std::string why;
  ASSERT_TRUE(rec::from_json(text, back, why)) << why;
  ASSERT_EQ(back.slots.size(), p.size());
  // A sample of 21 slots, 0 to 19940; the step is a multiple of neither 300 nor 7, so the buckets
  // change from one to the next.
  for (std::size_t i = 0; i < p.size(); i += 997) {
    rec::slot s;
    p.get(i, s);
    EXPECT_EQ(back.slots[i].read_lat, s.read_lat) << "slot " << i;
    EXPECT_EQ(back.slots[i].write_lat, s.write_lat) << "slot " << i;
    EXPECT_EQ(back.slots[i].lat_max_ns, 1000 + i) << "slot " << i;
  }
  // The same record with its slots in r.slots is the same text.
  rec::record whole = r;
  whole.slots.resize(p.size());
  for (std::size_t i = 0; i < p.size(); ++i) p.get(i, whole.slots[i]);
  EXPECT_EQ(rec::to_json(whole), text);

  std::size_t after_no = 0;
  EXPECT_FALSE(rec::write_json(r, from, [&](std::string_view) {
    ++after_no;
    return false;
  }));
  EXPECT_EQ(after_no, 1u) << "the writing stops at the first refusal";
}

}  // namespace
