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

// One block read or written whole: a short transfer is carried on from
// where it stopped. False with the line in `why` on an error.
[[gnu::always_inline]] inline bool transfer(const target& t, bool read, std::byte* buf,
                                            std::size_t len, std::uint64_t off,
                                            std::string& why) {
  plat::err e = 0;
  for (std::size_t done = 0; done < len;) {
    const std::int64_t n = read ? plat::read_at(t.d, buf + done, len - done, off + done, e)
                                : plat::write_at(t.d, buf + done, len - done, off + done, e);
    if (n <= 0) {
      why = xfer_error(t, read, off, done, n, e);
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// A block whose read shows a corrupt sector is read again before it is
// called corrupt: a buffered read (a file system's page cache, a block
// device's own) does not wait for the writes beside it and can be handed a
// sector half copied by one, where a device's sector is whole. The writer
// copying it may be held off the processor for as long as the scheduler
// keeps it waiting (many copies on few processors), so the rereads do not
// come at once: a few at once, then with pauses doubling up to
// reread_pause_ns, some 2 s in all. A sector damaged for good reads the
// same every time.
constexpr int quick_rereads = 4;
constexpr std::int64_t first_pause_ns = 1000000;
constexpr std::int64_t reread_pause_ns = 1000000000;

// Checks the block just read into `rd`; false with the line in `why` if a
// sector failed even read again. Only the last read's sectors count.
bool check(verifier& v, const target& t, std::byte* rd, std::size_t len, std::uint64_t off,
           std::uint64_t blk, std::uint32_t last, std::string& why) {
  std::int64_t pause = 0;
  for (int tries = 0;; ++tries) {
    rec::checks c;
    finding bad;
    std::size_t at = 0;
    const bool ok = check_block(rd, len, off, v.self, last, c, bad, at);
    if (ok || bad.state != sector_state::corrupt || pause > reread_pause_ns) {
      v.c += c;
      if (!ok) why = check_line(t.name, blk, off, at, bad, last);
      return ok;
    }
    if (tries >= quick_rereads) {
      pause = pause ? 2 * pause : first_pause_ns;
      plat::sleep_until(plat::now_ns() + pause);
    }
    if (!transfer(t, true, rd, len, off, why)) return false;
  }
}

// The loop, with or without the clock, with or without checked data: one
// instance each, so that the untimed and the unverified ones carry nothing
// of the timing or the checks.
template <bool timed, bool verified>
bool loop(const rav::workload& p, const targets& ts, const plat::buffer& rbuf,
          const plat::buffer& wbuf, std::uint64_t key, std::string& why, recorder* out,
          verifier* v) {
  ops gen(p, key);
  const std::size_t len = p.blksz;
  std::byte* const rd = rbuf.data();
  std::byte* const wr = wbuf.data();
  // The counts go into the record however the loop ends.
  auto ended = [&] {
    if constexpr (timed) {
      out->ended(plat::now_ns(), len);
      if constexpr (verified) out->r().verify = v->c;
    }
  };
  if constexpr (timed) out->began(plat::now_ns());
  for (std::uint32_t i = 0; i < p.iters; ++i) {
    const op o = gen.next();
    const target& t = ts[static_cast<std::size_t>(o.dev)];
    const std::uint64_t off = o.blk * len;
    [[maybe_unused]] std::uint32_t seq = 0;
    if constexpr (verified) {
      if (!o.read) stamp_sectors(wr, len, off, v->self.tag, seq = ++v->writes, v->self.run);
    } else {
      if (!o.read) stamp(wr, len, i, off);
    }
    [[maybe_unused]] std::int64_t t0 = 0;
    if constexpr (timed) t0 = plat::now_ns();
    if (!transfer(t, o.read, o.read ? rd : wr, len, off, why)) {
      if constexpr (timed) ++(o.read ? out->r().read : out->r().write).errors;
      ended();
      return false;
    }
    if constexpr (timed) {
      const std::int64_t t1 = plat::now_ns();
      out->done(o.read, t1, static_cast<std::uint64_t>(t1 - t0));
    }
    if constexpr (verified) {
      if (!o.read) {
        if (!v->last.put(o.dev, o.blk, seq)) ++v->c.untracked;
      } else if (!check(*v, t, rd, len, off, o.blk, v->last.get(o.dev, o.blk), why)) {
        ended();
        return false;
      }
    }
  }
  ended();
  return true;
}

}  // namespace

bool run_ops(const rav::workload& p, const targets& ts, const plat::buffer& rbuf,
             const plat::buffer& wbuf, std::uint64_t key, std::string& why, recorder* out,
             verifier* v) {
  if (v)
    return out ? loop<true, true>(p, ts, rbuf, wbuf, key, why, out, v)
               : loop<false, true>(p, ts, rbuf, wbuf, key, why, nullptr, v);
  return out ? loop<true, false>(p, ts, rbuf, wbuf, key, why, out, nullptr)
             : loop<false, false>(p, ts, rbuf, wbuf, key, why, nullptr, nullptr);
}

}  // namespace plm
