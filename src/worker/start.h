// What a copy's setup spent its time on, the moment the copies of one run
// begin their operations, so that a copy that cannot begin at that moment
// can say why, and the wait for it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/board.h"
#include "platform/self.h"
#include "common/run.h"

namespace plm {

struct setup_step {
  std::string what;    // "laying out big.img", "waiting for the lock on x.img", ...
  std::int64_t ns = 0;  // how long it took
  bool kept = false;    // it left a complete layout for the next run
};

struct setup_log {
  std::vector<setup_step> steps;
  void note(std::string what, std::int64_t ns, bool kept = false) {
    steps.push_back({std::move(what), ns, kept});
  }
};

// Seconds between the driver starting its copies and their first
// operation, so that every copy has been started before any of them works:
// the driver's own.
inline constexpr int start_allowance = rav::start_allowance;

// A copy may begin this much past the moment and still measure. Copies
// woken together on a few cores begin a few ms apart anyway; a copy later
// than this would add its delay to the run's time, which on a short run of
// fast operations is a good part of the figure.
inline constexpr std::int64_t late_margin_ns = 50000000;

// Whether the process that started the copy is the driver, by its
// program's name.
bool by_driver(const plat::parent_info& pi);

// The moment the copy begins its operations, on the now_ns() clock: the
// start allowance after the driver began starting its copies. That start
// is the first copy's: `told_ns`, the earliest start the copies of the run
// told each other (plat::start_board; 0 for none), where it lies within the
// tick that the platform tells of the parent `pi` (a copy cannot have
// started before the first copy was made, and each copy's own start comes
// after the driver's reading); else the end of that tick, as `pi` knows
// the start only to `pi.res_ns`; and never later than the allowance after
// the copy's own start `own_ns`. A copy whose parent is not the driver
// (run by hand, or by a long-lived program) counts from its own start.
std::int64_t start_moment(std::int64_t own_ns, const plat::parent_info& pi, std::int64_t told_ns);

// How long before its moment a waiting copy asks the board again: a copy
// that started earlier may have been held up before it told its start.
inline constexpr std::int64_t reask_ns = 20000000;

// The line a copy says on standard error when, with its setup over at
// `now_ns`, it cannot begin at `moment_ns`; "" when it can. `own_ns` is
// its own start. The reason is its start itself, when that came after the
// moment; else the longest step of `log` if it explains the lateness; else
// the setup as a whole.
std::string late_line(const setup_log& log, std::int64_t own_ns, std::int64_t moment_ns,
                      std::int64_t now_ns);

// With the setup over: false with the line of late_line if the copy
// cannot begin at its start moment (start_moment of its own start
// `own_ns`, its parent `pi` and the earliest start on `board`); else
// sleeps until then, asking the board once more reask_ns before it and
// taking its name away, and false if the process that started it
// (`parent`) has gone by then. The moment it waited for goes into
// `moment_ns`.
bool wait_for_start(std::int64_t own_ns, const plat::parent_info& pi, plat::start_board& board,
                    std::int64_t parent, const setup_log& log, std::int64_t& moment_ns,
                    std::string& why);

}  // namespace plm
