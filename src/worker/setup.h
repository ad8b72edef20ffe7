// Everything a copy does before its operations: the devices opened, a
// missing file laid out, and the checks that keep the user's data safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/board.h"
#include "platform/dev.h"
#include "platform/guard.h"
#include "common/workload.h"
#include "worker/start.h"

namespace plm {

// One open device of the workload.
struct target {
  plat::dev d;
  const char* name = nullptr;
  std::uint32_t align = 0;  // what direct transfers need of its buffers; 0: buffered
  plat::watch w;            // what the write guard asks of again before the first write
};

using targets = std::array<target, rav::max_devs>;

// Each of these returns false with one line in `why` (no newline, the
// device's name first where there is one) when the copy cannot go on;
// the worker's main says it and ends the copy.

// Opens `name` for the workload into `out`, laying it out first if it is a
// missing file. What took time goes into `log`. `verified`: the copy
// checks its data, so a layout is stamped, and a file whose range begins
// with a sector without a stamp (laid out, or written, by a run without
// checks) is refused for a workload that reads.
bool open_target(const rav::workload& p, const char* name, bool verified, setup_log& log,
                 target& out, std::string& why);

// Just before the first operation: false if a device it is to write has
// come into use since it was opened.
bool recheck(const rav::workload& p, const targets& ts, std::string& why);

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
