// What the setup leaves for the operations: the workload's devices, each
// open as its transfers need it.
#pragma once

#include <array>
#include <cstdint>

#include "platform/dev.h"
#include "platform/guard.h"
#include "common/run.h"
#include "record/record.h"

namespace plm {

// One open device of the workload.
struct target {
  plat::dev d;
  const char* name = nullptr;
  std::uint32_t align = 0;  // what direct transfers need of its buffers; 0: buffered
  rec::buffering how = rec::buffering::direct;  // and why buffered, for the record
  plat::watch w;            // what the write guard asks of again before the first write
};

using targets = std::array<target, rav::max_devs>;

}  // namespace plm
