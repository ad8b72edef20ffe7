// XXH3 built for AVX2 (this file alone is compiled with -mavx2): sum.cc
// calls it only where the processor has it.
#include "worker/sum.h"

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace plm {

std::uint64_t sum_avx2(const std::byte* p, std::size_t n) { return XXH3_64bits(p, n); }

}  // namespace plm
