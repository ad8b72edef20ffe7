#include "worker/loop.h"

#include "platform/self.h"
#include "worker/fill.h"
#include "worker/ops.h"

namespace plm {

namespace {

std::string xfer_error(const target& t, bool read, std::uint64_t off, std::size_t done,
                       std::int64_t n, plat::err e) {
  const std::string what = std::string(t.name) + ": " + (read ? "read" : "write") +
                           " at offset " + std::to_string(off);
  if (n < 0) return what + " failed: " + plat::err_text(e);
  // Nothing moved: the device ended before the block did.
  return what + " stopped after " + std::to_string(done) + " bytes: end of the device";
}

}  // namespace

namespace {

// The loop, with or without the clock: one instance each, so that the
// untimed one carries nothing of the timing.
template <bool timed>
bool loop(const rav::workload& p, const targets& ts, const plat::buffer& rbuf,
          const plat::buffer& wbuf, std::uint64_t key, std::string& why, recorder* out) {
  ops gen(p, key);
  const std::size_t len = p.blksz;
  std::byte* const rd = rbuf.data();
  std::byte* const wr = wbuf.data();
  if constexpr (timed) out->began(plat::now_ns());
  for (std::uint32_t i = 0; i < p.iters; ++i) {
    const op o = gen.next();
    const target& t = ts[static_cast<std::size_t>(o.dev)];
    const std::uint64_t off = o.blk * len;
    if (!o.read) stamp(wr, len, i, off);
    plat::err e = 0;
    [[maybe_unused]] std::int64_t t0 = 0;
    if constexpr (timed) t0 = plat::now_ns();
    // A short transfer is carried on from where it stopped.
    for (std::size_t done = 0; done < len;) {
      const std::int64_t n = o.read ? plat::read_at(t.d, rd + done, len - done, off + done, e)
                                    : plat::write_at(t.d, wr + done, len - done, off + done, e);
      if (n <= 0) {
        why = xfer_error(t, o.read, off, done, n, e);
        if constexpr (timed) {
          ++(o.read ? out->r().read : out->r().write).errors;
          out->ended(plat::now_ns(), len);
        }
        return false;
      }
      done += static_cast<std::size_t>(n);
    }
    if constexpr (timed) {
      const std::int64_t t1 = plat::now_ns();
      out->done(o.read, t1, static_cast<std::uint64_t>(t1 - t0));
    }
  }
  if constexpr (timed) out->ended(plat::now_ns(), len);
  return true;
}

}  // namespace

bool run_ops(const rav::workload& p, const targets& ts, const plat::buffer& rbuf,
             const plat::buffer& wbuf, std::uint64_t key, std::string& why, recorder* out) {
  return out ? loop<true>(p, ts, rbuf, wbuf, key, why, out)
             : loop<false>(p, ts, rbuf, wbuf, key, why, nullptr);
}

}  // namespace plm
