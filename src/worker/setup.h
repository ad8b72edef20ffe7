// Everything a copy does before its operations: the devices opened, a
// missing file laid out, and the checks that keep the user's data safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "worker/args.h"
#include "worker/late.h"
#include "platform/dev.h"
#include "platform/guard.h"

namespace plm {

// One open device of the workload.
struct target {
  plat::dev d;
  const char* name = nullptr;
  std::uint32_t align = 0;  // what direct transfers need of its buffers; 0: buffered
  plat::watch w;            // what the write guard asks of again before the first write
};

// Ends the copy: "plomet.exe: <msg>" on standard error, status 1.
[[noreturn]] void fail(const std::string& msg);

using targets = std::array<target, max_devs>;

// Opens `name` for the workload, laying it out first if it is a missing
// file; ends the copy with a message if it cannot be used. What took time
// goes into `log`.
target open_target(const params& p, const char* name, setup_log& log);

// Just before the first operation: ends the copy if a device it is to
// write has come into use since it was opened.
void recheck(const params& p, const targets& ts);

// With the setup over: ends the copy with the line of late_line if it
// cannot begin at `moment_ns` (see start_moment; `own_ns` its own start);
// else sleeps until then, and ends the copy if the process that started it
// (`parent`) has gone by then.
void wait_for_start(std::int64_t own_ns, std::int64_t moment_ns, std::int64_t parent,
                    const setup_log& log);

}  // namespace plm
