// The checksum of a stamped sector: xxHash's XXH3 (64 bits), in the build
// of the library's code that the processor runs fastest. Every build gives
// the same value.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plm {

std::uint64_t sum(const std::byte* p, std::size_t n);

// The two builds, for the tests: the baseline one, and the AVX2 one, to be
// called only where avx2() holds.
std::uint64_t sum_base(const std::byte* p, std::size_t n);
std::uint64_t sum_avx2(const std::byte* p, std::size_t n);
bool avx2();

}  // namespace plm
