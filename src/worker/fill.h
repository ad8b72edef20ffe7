// The bytes the worker writes: the layout of a new file, and the block of
// each write.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plm {

// The layout key for a seed: the same seed lays out the same bytes.
std::uint64_t layout_key(std::uint32_t seed);

// The bytes of a laid-out file at [off, off + len): every 8-byte word a
// hash of its position, so no stretch of the file repeats another and
// storage that compresses or de-duplicates cannot shrink it.
void fill_layout(std::uint64_t key, std::uint64_t off, std::byte* buf, std::size_t len);

// `len` bytes from a generator keyed by `key`: the body of every write.
void fill_random(std::uint64_t key, std::byte* buf, std::size_t len);

// Marks the block of the n-th write with its number and its offset (as many
// of these 16 bytes as the block holds), so that no two writes carry the
// same data.
inline void stamp(std::byte* buf, std::size_t len, std::uint64_t n, std::uint64_t off) {
  const std::size_t k = len < 16 ? len : 16;
  for (std::size_t i = 0; i < k; ++i) {
    const std::uint64_t v = i < 8 ? n : off;
    buf[i] = static_cast<std::byte>(v >> (8 * (i & 7)));
  }
}

}  // namespace plm
