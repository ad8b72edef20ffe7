#include "sweep/offset.h"

namespace sweep {

// Halfway as sent plus half the trip: the sum of two wall-clock readings
// would overflow.
std::int64_t clock_offset(std::int64_t sent, std::int64_t theirs, std::int64_t back) {
  return theirs - (sent + (back - sent) / 2);
}

}  // namespace sweep
