/*
 * Packs closed slots into byte blocks and reads them back. add measures both histograms, asks room
 * for that many bytes, packs into them and lets head_of note the place and claim the bytes, in
 * that order. get follows the noted place and unpacks the two histograms one after the other. pack
 * writes through a bare pointer, so each packed_size must count just the bytes its pack puts down.
 */
#include "record/packed.h"

#include <algorithm>

namespace rec {

namespace {

// Blocks from small, for a short run, to this, so that a long run's add
// few; a slot larger than a block has one of its own.
constexpr std::size_t first_block = std::size_t{16} << 10, most_block = std::size_t{1} << 20;

// Seven bits go in a byte: 127 takes one, 128 takes two, and the largest 64-bit value ten.
std::size_t varint_size(std::uint64_t v) {
  std::size_t n = 1;
  for (; v >= 0x80; v >>= 7) ++n;
  return n;
}

// Low bits first, the top bit set on each byte but the last: 300 becomes 0xAC 0x02.
std::uint8_t* put(std::uint8_t* p, std::uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

// Stops at the first byte below 0x80 and returns the place after it; `p` must be where put began a
// number.
const std::uint8_t* take(const std::uint8_t* p, std::uint64_t& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return p;
  }
}

// The bytes pack makes of `counts`.
std::size_t packed_size(const std::uint64_t* counts) {
  std::uint64_t n = 0;
  std::size_t size = 0;
  int next = 0;
  if (counts)
    for (int b = 0; b < nbuckets; ++b)
      if (const std::uint64_t c = counts[b]) {
        ++n;
        // Filled buckets 5 and 7 give the gaps 5 and 1, the second counted from 6.
        size += varint_size(static_cast<std::uint64_t>(b - next)) + varint_size(c);
        next = b + 1;
      }
  return size + varint_size(n);
}

// The buckets that hold counts, each as the gap from the one after the
// last and its count, after how many there are; the counts cleared.
std::uint8_t* pack(std::uint8_t* p, std::uint64_t* counts) {
  std::uint64_t n = 0;
  if (counts)
    for (int b = 0; b < nbuckets; ++b) n += counts[b] != 0;
  p = put(p, n);
  // Returning here also keeps null counts out of the loop below.
  if (n == 0) return p;
  int next = 0;
  for (int b = 0; b < nbuckets; ++b)
    if (std::uint64_t& c = counts[b]) {
      p = put(put(p, static_cast<std::uint64_t>(b - next)), c);
      c = 0;
      next = b + 1;
    }
  return p;
}

// The same of a sparse histogram.
std::size_t packed_size(const sparse& s) {
  std::size_t size = varint_size(s.size());
  std::uint64_t next = 0;
  for (const cell& c : s) {
    // Cells must ascend by bucket: the difference is unsigned, and a step back would wrap to a
    // huge gap.
    size += varint_size(c.bucket - next) + varint_size(c.count);
    next = c.bucket + std::uint64_t{1};
  }
  return size;
}

std::uint8_t* pack(std::uint8_t* p, const sparse& s) {
  p = put(p, s.size());
  std::uint64_t next = 0;
  for (const cell& c : s) {
    p = put(put(p, c.bucket - next), c.count);
    next = c.bucket + std::uint64_t{1};
  }
  return p;
}

const std::uint8_t* unpack(const std::uint8_t* p, sparse& out) {
  std::uint64_t n = 0;
  p = take(p, n);
  out.clear();
  std::uint64_t next = 0;
  for (std::uint64_t i = 0; i < n; ++i) {
    std::uint64_t gap = 0, c = 0;
    p = take(take(p, gap), c);
    out.push_back({static_cast<std::uint32_t>(next + gap), c});
    next += gap + 1;
  }
  return p;
}

}  // namespace

std::uint8_t* packed_slots::room(std::size_t n) {
  if (blocks_.empty() || used_ + n > room_) {
    // Blocks double, 16 KiB, 32 KiB and on to 1 MiB; the bytes left at the end of the old one stay
    // unused.
    room_ = std::max(n, std::min(most_block, blocks_.empty() ? first_block : 2 * room_));
    blocks_.emplace_back(room_);
    used_ = 0;
  }
  return blocks_.back().data() + used_;
}

void packed_slots::head_of(std::uint64_t reads, std::uint64_t writes, std::uint64_t bytes, std::uint64_t lat_sum_ns,
                           std::uint64_t lat_max_ns, std::size_t n) {
  heads_.push_back({reads, writes, bytes, lat_sum_ns, lat_max_ns, static_cast<std::uint32_t>(blocks_.size() - 1),
                    static_cast<std::uint32_t>(used_)});
  used_ += n;
}

void packed_slots::add(std::uint64_t reads, std::uint64_t writes, std::uint64_t bytes, std::uint64_t lat_sum_ns,
                       std::uint64_t lat_max_ns, std::uint64_t* read_counts, std::uint64_t* write_counts) {
  // Both sizes are taken first, as pack zeroes the counts it has read.
  const std::size_t n = packed_size(read_counts) + packed_size(write_counts);
  pack(pack(room(n), read_counts), write_counts);
  head_of(reads, writes, bytes, lat_sum_ns, lat_max_ns, n);
}

void packed_slots::add(const slot& s) {
  const std::size_t n = packed_size(s.read_lat) + packed_size(s.write_lat);
  pack(pack(room(n), s.read_lat), s.write_lat);
  head_of(s.reads, s.writes, s.bytes, s.lat_sum_ns, s.lat_max_ns, n);
}

void packed_slots::get(std::size_t i, slot& out) const {
  const head& h = heads_[i];
  out.reads = h.reads;
  out.writes = h.writes;
  out.bytes = h.bytes;
  out.lat_sum_ns = h.lat_sum_ns;
  out.lat_max_ns = h.lat_max_ns;
  // The inner call returns where the writes' histogram begins.
  unpack(unpack(blocks_[h.block].data() + h.at, out.read_lat), out.write_lat);
}

}  // namespace rec
