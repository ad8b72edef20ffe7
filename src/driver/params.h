// What one run of the driver is made of.
#pragma once

#include <array>
#include <cstdint>

#include "common/run.h"
#include "common/workload.h"

namespace rav {

struct run_params {
  std::int32_t numprocs = 0;
  std::int32_t iters = 0;
  std::int32_t blksz = 0;
  // Wide, so that iters x numprocs past 2^31 still gives right figures.
  std::int64_t total_ios = 0;
  // "plomet.exe", the workload, the devices, then a null for exec: at most
  // copy_max_args after the name. The strings are the driver's own argv.
  std::array<const char*, copy_max_args + 2> worker_args{};
  int worker_argc = 0;
};

}  // namespace rav
