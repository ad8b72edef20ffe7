// The operations of one copy: which device, which block, read or write.
// Pure and allocation free, so the operation loop can call it per
// operation and the tests can replay it.
#pragma once

#include <array>
#include <cstdint>

#include "common/workload.h"
#include "worker/rng.h"

namespace plm {

// The key of a copy's generator: the seed that every copy shares, and a
// salt of its own (its process id), so that copies do not move in lockstep.
inline std::uint64_t copy_key(std::uint32_t seed, std::uint64_t salt) {
  return (std::uint64_t{seed} << 32) ^ salt;
}

struct op {
  int dev;
  std::uint64_t blk;
  bool read;
};

class ops {
 public:
  ops(const rav::workload& p, std::uint64_t key)
      : r_(key),
        begin_(p.begin_blk),
        range_(p.end_blk - p.begin_blk),
        read_thr_(std::uint64_t(p.read_pct) << 32),
        rand_thr_(std::uint64_t(p.rand_pct) << 32),
        ndevs_(p.ndevs) {
    // Each device's sequential stream starts at a block of its own.
    for (int d = 0; d < ndevs_; ++d) prev_[static_cast<std::size_t>(d)] = pick();
  }

  // Devices in turn; a read with probability read%/100; a random block with
  // probability rand%/100, else the block after the device's previous one,
  // wrapping at the end of the range.
  // Inlined into each of the loop's instances, timed or not, so that the
  // untimed loop costs what it cost before there was a timed one.
  [[gnu::always_inline]] op next() {
    op o;
    o.dev = dev_;
    if (++dev_ == ndevs_) dev_ = 0;
    const std::uint64_t r = r_.next();
    // x < 2^32, so x * 100 < pct * 2^32 holds with probability pct / 100.
    o.read = (r & 0xffffffff) * 100 < read_thr_;
    std::uint64_t& prev = prev_[static_cast<std::size_t>(o.dev)];
    if ((r >> 32) * 100 < rand_thr_) {
      prev = pick();
    } else if (++prev == begin_ + range_) {
      prev = begin_;
    }
    o.blk = prev;
    return o;
  }

 private:
  std::uint64_t pick() { return begin_ + mulhi(r_.next(), range_); }

  rng r_;
  std::uint64_t begin_, range_, read_thr_, rand_thr_;
  int ndevs_;
  int dev_ = 0;
  std::array<std::uint64_t, rav::max_devs> prev_{};
};

}  // namespace plm
