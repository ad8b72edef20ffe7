#include "worker/lastwrites.h"

namespace plm {

last_writes::last_writes(std::uint64_t blocks) {
  limit_ = blocks < max_tracked ? static_cast<std::size_t>(blocks) : max_tracked;
  // At most half full, so that a probe ends soon.
  std::size_t n = 2;
  shift_ = 63;
  while (n < 2 * limit_) {
    n *= 2;
    --shift_;
  }
  cells_.resize(n);
  mask_ = n - 1;
}

}  // namespace plm
