// One run on this host: its folder with the two programs put in, the
// driver started there, the copies' records read back, the folder cleared.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "common/workload.h"
#include "platform/command.h"
#include "sweep/opts.h"
#include "sweep/prepare.h"
#include "sweep/result.h"

namespace sweep {

// One run of the workload `cell` at `copies` copies on this host, in a folder of its own holding
// the two programs, with the copies' records in a folder below it.
// `offset` is this host's wall clock less the lead host's; `tick` is called
// each second of it; `first` at once if the sweep is told to stop
// meanwhile.
// The copies' records in the folder `dir`, each read as read_copy does.
std::vector<copy_record> read_records(const std::string& dir);

host_run run_here(const plan& p, const setup& s, const rav::given& cell, int copies, int repeat,
                  std::int32_t iters, std::int64_t offset, const plat::ticker& tick,
                  const std::function<void()>& first);

}  // namespace sweep
