#include "worker/sum.h"

// The library's own code, inlined: no library to link on any platform.
#define XXH_INLINE_ALL
#include <xxhash.h>

namespace plm {

namespace {

using sum_fn = std::uint64_t (*)(const std::byte*, std::size_t);

// Asked once: three times faster where there is AVX2, where a copy on a
// fast device would otherwise spend a good part of its time hashing.
const sum_fn chosen = avx2() ? sum_avx2 : sum_base;

}  // namespace

bool avx2() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("avx2");
}

std::uint64_t sum_base(const std::byte* p, std::size_t n) { return XXH3_64bits(p, n); }

std::uint64_t sum(const std::byte* p, std::size_t n) { return chosen(p, n); }

}  // namespace plm
