// What a verified copy remembers of its own writes, for the stale check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plm {

// The number of each block's last write by this copy, for the stale
// check, in memory bounded by max_tracked blocks: once that many are
// kept, the writes of other blocks are counted as untracked and those
// blocks go unchecked for staleness (a block kept is kept up to date).
class last_writes {
 public:
  static constexpr std::size_t max_tracked = std::size_t{1} << 17;
  // Room for `blocks` (the devices' blocks in the range) or the bound.
  explicit last_writes(std::uint64_t blocks);
  // 0: no write of it known.
  std::uint32_t get(int dev, std::uint64_t blk) const {
    const std::size_t i = find(key(dev, blk));
    return cells_[i].key ? cells_[i].seq : 0;
  }
  // False if the bound left it untracked.
  bool put(int dev, std::uint64_t blk, std::uint32_t seq) {
    const std::uint64_t k = key(dev, blk);
    const std::size_t i = find(k);
    if (!cells_[i].key) {
      if (used_ == limit_) return false;
      ++used_;
      cells_[i].key = k;
    }
    cells_[i].seq = seq;
    return true;
  }

 private:
  struct cell {
    std::uint64_t key = 0;  // 0: empty
    std::uint32_t seq = 0;
  };
  // Blocks fit in 55 bits (their offsets in 64, blocks of whole
  // sectors), devices in 5.
  static std::uint64_t key(int dev, std::uint64_t blk) {
    return (blk << 5 | static_cast<std::uint64_t>(dev)) + 1;
  }
  std::size_t find(std::uint64_t k) const {
    std::size_t i = static_cast<std::size_t>((k * 0x9e3779b97f4a7c15) >> shift_);
    while (cells_[i].key && cells_[i].key != k) i = (i + 1) & mask_;
    return i;
  }
  std::vector<cell> cells_;
  std::size_t mask_ = 0, used_ = 0, limit_ = 0;
  unsigned shift_ = 0;
};

}  // namespace plm
