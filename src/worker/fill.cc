#include "worker/fill.h"

#include "worker/rng.h"

namespace plm {

std::uint64_t layout_key(std::uint32_t seed) {
  std::uint64_t s = std::uint64_t{seed} ^ 0x6c61796f75740000;  // apart from copy keys
  return splitmix64(s);
}

void fill_layout(std::uint64_t key, std::uint64_t off, std::byte* buf, std::size_t len) {
  std::size_t i = 0;
  while (i < len) {
    const std::uint64_t pos = off + i;
    std::uint64_t s = key ^ (pos >> 3) * 0xd1b54a32d192ed03;
    const std::uint64_t w = splitmix64(s);
    // Little-endian bytes of the word, from this position's place in it.
    for (unsigned b = static_cast<unsigned>(pos & 7); b < 8 && i < len; ++b, ++i)
      buf[i] = static_cast<std::byte>(w >> (8 * b));
  }
}

void fill_random(std::uint64_t key, std::byte* buf, std::size_t len) {
  rng r(key);
  for (std::size_t i = 0; i < len; i += 8) {
    const std::uint64_t w = r.next();
    for (std::size_t b = 0; b < 8 && i + b < len; ++b)
      buf[i + b] = static_cast<std::byte>(w >> (8 * b));
  }
}

}  // namespace plm
