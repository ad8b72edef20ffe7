// The operation loop: the only part of a copy that the driver's figures
// time.
#pragma once

#include <array>
#include <cstdint>

#include "worker/args.h"
#include "platform/dev.h"
#include "worker/setup.h"

namespace plm {

// Does the `iters` operations of `p`, reads into `rbuf`, writes from `wbuf`
// (blksz bytes each, `wbuf` filled beforehand); the operations follow the
// generator keyed by `key`. An error ends the copy with a message naming
// the device, the offset and the system's text.
void run_ops(const params& p, const targets& ts, const plat::buffer& rbuf,
             const plat::buffer& wbuf, std::uint64_t key);

}  // namespace plm
