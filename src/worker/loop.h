// The operation loop: the only part of a copy that the driver's figures
// time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/dev.h"
#include "common/workload.h"
#include "worker/recorder.h"
#include "worker/target.h"
#include "worker/verify.h"

namespace plm {

// Does the `iters` operations of `p`, reads into `rbuf`, writes from `wbuf`
// (blksz bytes each, `wbuf` filled beforehand); the operations follow the
// generator keyed by `key`. An error stops them: false, with one line in
// `why` naming the device, the offset and the system's text.
//
// With `out`, each operation is timed into it (its counts, bytes, errors
// and latencies, its time slot, and the moments the operations began and
// ended); without, the loop reads no clock at all.
//
// With `v`, every write is stamped as v's and every read checked, and a
// failed check stops the operations like an error, its line in `why`
// (see verify.h); the counts go into v, and into out's record. Without,
// the loop writes and costs what it did before there were checks.
bool run_ops(const rav::workload& p, const targets& ts, const plat::buffer& rbuf,
             const plat::buffer& wbuf, std::uint64_t key, std::string& why,
             recorder* out, verifier* v);

}  // namespace plm
