// How long the hosts wait for one another in a run before the sweep gives
// up on the hosts that have not reported: a host that hangs (stopped, stuck
// in the kernel) would otherwise hold every other host for ever.
#pragma once

#include <cstdint>

namespace sweep {

// Past the time a run should take, what a healthy run may still need: a
// host held up for a while, a device slower for a while.
inline constexpr std::int64_t slack_ns = 100'000'000'000;

// The last run: its copies, their iters (this host's) and how long it
// took on the slowest host; ns 0 before any.
struct pace {
  int copies = 0;
  std::int32_t iters = 0;
  std::int64_t ns = 0;
};

// The time a run of `copies` copies of `iters` iters should take: the
// last run's at its pace, its time growing with the iters, each copy no
// quicker with more copies and no slower than the copies' number says (a
// device that takes no more at once); with --seconds `seconds` (0 none)
// at least. 0 where neither is known.
std::int64_t expected_ns(const pace& last, int copies, std::int32_t iters, std::int64_t seconds);

// When the hosts give up on a run, counted from its start: past
// `until_ns`, and, where `after_last_ns` is not 0, also that long past the
// last host's report (so that a run of no known pace waits as long for
// the slowest host as the others took, and more).
struct limit {
  std::int64_t until_ns = 0;
  std::int64_t after_last_ns = 0;
};

// The limit of a run expected to take `expected` ns (0 not known), or of
// `given_s` seconds exactly (--run-timeout; 0 not given).
limit run_limit(std::int64_t expected, std::int64_t given_s);

}  // namespace sweep
