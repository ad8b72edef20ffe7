#include "record/packed.h"

#include <algorithm>

namespace rec {

namespace {

constexpr std::size_t block_size = std::size_t{1} << 20;
// A slot at its largest: both directions, every bucket, each gap and
// count at their longest (a varint of 64 bits takes 10 bytes).
constexpr std::size_t most_packed = 2 * (10 + static_cast<std::size_t>(nbuckets) * (10 + 10));
static_assert(most_packed <= block_size);

std::uint8_t* put(std::uint8_t* p, std::uint64_t v) {
  while (v >= 0x80) {
    *p++ = static_cast<std::uint8_t>(v | 0x80);
    v >>= 7;
  }
  *p++ = static_cast<std::uint8_t>(v);
  return p;
}

const std::uint8_t* take(const std::uint8_t* p, std::uint64_t& v) {
  v = 0;
  for (int shift = 0;; shift += 7) {
    const std::uint8_t b = *p++;
    v |= static_cast<std::uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return p;
  }
}

// The buckets that hold counts, each as the gap from the one after the
// last and its count, after how many there are; the counts cleared.
std::uint8_t* pack(std::uint8_t* p, std::uint64_t* counts) {
  std::uint64_t n = 0;
  if (counts)
    for (int b = 0; b < nbuckets; ++b) n += counts[b] != 0;
  p = put(p, n);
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

void packed_slots::add(std::uint64_t reads, std::uint64_t writes, std::uint64_t lat_sum_ns,
                       std::uint64_t lat_max_ns, std::uint64_t* read_counts, std::uint64_t* write_counts) {
  if (scratch_.empty()) scratch_.resize(most_packed);
  std::uint8_t* end = pack(pack(scratch_.data(), read_counts), write_counts);
  const auto n = static_cast<std::size_t>(end - scratch_.data());
  if (blocks_.empty() || used_ + n > block_size) {
    blocks_.push_back(std::make_unique<std::uint8_t[]>(block_size));
    used_ = 0;
  }
  std::copy(scratch_.data(), end, blocks_.back().get() + used_);
  heads_.push_back({reads, writes, lat_sum_ns, lat_max_ns, static_cast<std::uint32_t>(blocks_.size() - 1),
                    static_cast<std::uint32_t>(used_)});
  used_ += n;
}

void packed_slots::get(std::size_t i, std::uint64_t blksz, slot& out) const {
  const head& h = heads_[i];
  out.reads = h.reads;
  out.writes = h.writes;
  out.bytes = (h.reads + h.writes) * blksz;
  out.lat_sum_ns = h.lat_sum_ns;
  out.lat_max_ns = h.lat_max_ns;
  unpack(unpack(blocks_[h.block].get() + h.at, out.read_lat), out.write_lat);
}

}  // namespace rec
