// A host's wall clock against the lead host's, from one round trip.
#pragma once

#include <cstdint>

namespace sweep {

// The lead host read `sent` on its clock, asked, and read `back` once the
// answer came; the answer was the other host's clock, `theirs`. Taken to
// be read halfway through the round trip, the other clock is ahead by the
// result (behind where negative), within half the round trip.
std::int64_t clock_offset(std::int64_t sent, std::int64_t theirs, std::int64_t back);

}  // namespace sweep
