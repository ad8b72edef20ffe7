// The counting of unwritten bytes, the same on every platform.
#include "platform/written.h"

#include <cstdint>

namespace plat {

void gaps::add(span s) {
  if (done() || s.len == 0) return;
  const std::uint64_t stop = s.len > UINT64_MAX - s.off ? UINT64_MAX : s.off + s.len;
  if (stop <= at_) return;  // wholly behind what is counted
  if (s.off > at_) gap_ += (s.off < end_ ? s.off : end_) - at_;
  at_ = stop < end_ ? stop : end_;
}

std::uint64_t unwritten(const std::vector<span>& written, std::uint64_t begin, std::uint64_t end) {
  gaps g(begin, end);
  for (const span& s : written) g.add(s);
  return g.total();
}

std::uint64_t unallocated_at_least(std::uint64_t size, std::uint64_t allocated,
                                   std::uint64_t begin, std::uint64_t end) {
  // The holes outside the range are at most all that lies outside it.
  const std::uint64_t holes = allocated < size ? size - allocated : 0;
  const std::uint64_t inside = end - begin < size ? end - begin : size;
  const std::uint64_t outside = size - inside;
  return holes > outside ? holes - outside : 0;
}

}  // namespace plat
