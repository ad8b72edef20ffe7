// The command line.
#pragma once

#include <cstdint>

#include "platform/proc.h"
#include "driver/params.h"

namespace rav {

// Reads a number by the rule of atoi: leading white space, an optional sign,
// then decimal digits up to the first other character; no digits reads as 0.
// Returns false if the value does not fit in 32 signed bits.
bool read_num(const char* s, std::int32_t& out);

enum class args_verdict {
  ok,
  usage,             // wrong argument count
  numprocs_range,    // a number beyond 32 bits
  too_many,          // numprocs > maxprocs
  iters_range,
  blksz_range,
};

// The checks, in order; fills `p` as far as they get.
args_verdict check_args(int argc, const char* const* argv, run_params& p);

// The usage line's name of worker argument `at`: read% to iters, then dev
// for every device.
const char* worker_arg_name(int at);

// check_args, then whether the copies, if any, get every argument as it
// is; on any fault its message on standard output and status 1.
run_params parse_args(int argc, const char* const* argv);

}  // namespace rav
