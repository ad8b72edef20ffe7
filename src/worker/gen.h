// The operations of one copy: which device, which block, read or write.
// Pure and allocation free, so the operation loop can call it per
// operation and the tests can replay it.
#pragma once

#include <array>
#include <cstdint>

#include "common/workload.h"

namespace plm {

// One step of splitmix64: seeds the generator and hashes positions.
inline std::uint64_t splitmix64(std::uint64_t& s) {
  std::uint64_t z = (s += 0x9e3779b97f4a7c15);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
  z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
  return z ^ (z >> 31);
}

// xoshiro256**: fast, and its 2^256 period never shows in a run.
class rng {
 public:
  explicit rng(std::uint64_t key) {
    for (auto& w : s_) w = splitmix64(key);
  }
  std::uint64_t next() {
    const std::uint64_t out = rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = rotl(s_[3], 45);
    return out;
  }

 private:
  static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  std::array<std::uint64_t, 4> s_{};
};

// The high 64 bits of a x b: a 64-bit draw scaled to [0, b), without the
// slow division and without 128-bit types, which 32-bit targets lack.
inline std::uint64_t mulhi(std::uint64_t a, std::uint64_t b) {
  const std::uint64_t al = a & 0xffffffff, ah = a >> 32, bl = b & 0xffffffff, bh = b >> 32;
  const std::uint64_t ll = al * bl, lh = al * bh, hl = ah * bl, hh = ah * bh;
  const std::uint64_t mid = (ll >> 32) + (lh & 0xffffffff) + (hl & 0xffffffff);
  return hh + (lh >> 32) + (hl >> 32) + (mid >> 32);
}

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
