// The line under the table that shows a stall without a chart: the
// longest any copy of any run went without completing an operation, and
// the slot whose p99 stood highest over its run's. No platform code.
#pragma once

#include <cstdint>
#include <string>

#include "sweep/row.h"

namespace sweep {

struct stalls {
  std::int64_t gap_ns = -1;  // -1: no record told it
  int gap_copies = 0;
  // The worst slot's p99 beside its run's, the slot's width and from
  // when in its run (ns); 0 none.
  std::uint64_t slot_p99 = 0, run_p99 = 0;
  std::int64_t width_ns = 0, from_ns = 0;
  int slot_copies = 0;
};

// `s` with a good run's row taken in.
void note(stalls& s, const row& r);

// "longest a copy went without completing an operation: 1003.215 ms (a
// run of 4 copies); worst 100 ms: p99 8.200 ms, 6.1x its run's (from
// 4.300 s, a run of 4 copies)", with a newline; "" where no run told
// either.
std::string stall_line(const stalls& s);

}  // namespace sweep
