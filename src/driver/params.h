// What one run of the driver is made of.
#pragma once

#include <array>
#include <cstdint>

#include "common/run.h"

namespace rav {

struct run_params {
  std::int32_t numprocs = 0;
  std::int32_t iters = 0;
  std::int32_t blksz = 0;
  // Wide, so that iters x numprocs past 2^31 still gives right figures.
  std::int64_t total_ios = 0;
  // "plomet.exe", the workload, the devices, then a null for exec: at most
  // 38 arguments after the name. The strings are the driver's own argv.
  std::array<const char*, max_args + 1> worker_args{};
  int worker_argc = 0;
};

}  // namespace rav
