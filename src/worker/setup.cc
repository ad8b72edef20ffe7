#include "worker/setup.h"

#include <cstdio>
#include <utility>
#include <vector>

#include "common/run.h"
#include "common/workload.h"
#include "platform/guard.h"
#include "platform/host.h"
#include "platform/layout.h"
#include "platform/written.h"
#include "worker/lay_out.h"
#include "worker/message.h"
#include "worker/verify.h"

namespace plm {

namespace {

void announce_buffered(const char* name, const std::string& why) {
  message(std::string(name) + ": " + why + "; using buffered I/O");
}

// The pass that writes every block of the range once, one copy writing
// them in turn, if iters (a 32-bit signed number to the driver) can count
// them; `stamped`, a verified one, which stamps each sector it writes.
std::string write_pass(const rav::workload& p, const char* name, bool stamped) {
  const std::string env = std::string(rec::verify_env) + "=1";
  const std::uint64_t blocks = p.end_blk - p.begin_blk;
  if (blocks > 0x7fffffffu)
    return "sequential write runs (0% read, 0% random)" + (stamped ? " with " + env : "") + " over its range";
  rav::workload w = p;
  w.read_pct = w.rand_pct = 0;
  w.iters = static_cast<std::uint32_t>(blocks);
  std::string run = std::string(rav::driver_file);
  for (const std::string& a : rav::driver_args(rav::spelt(w), 1, {name})) run += " " + a;
  return "a sequential write run" + (stamped ? " with " + env : "") + ", e.g. " + (stamped ? env + " " : "") + run;
}

// What of the range the workload touches holds nothing written. Reads
// there are answered with zeros by the file system without the device
// being asked, and would be measured as the device's: refused. Writes
// there measure the allocation as well, and say so.
bool check_written(const rav::workload& p, const char* name, const plat::dev& d, bool verified,
                   std::string& why) {
  const std::uint64_t begin = p.begin_blk * p.blksz, end = p.end_blk * p.blksz;
  plat::unwritten_count u;
  if (plat::err e = plat::unwritten(d, begin, end, u); e != 0)
    return sys(name, "cannot tell what of it is written", e, why);
  if (u.bytes == 0) return true;
  const std::string amount = (u.at_least ? "at least " : "") + num(u.bytes) + " of the " +
                             num(end - begin) + " bytes of its range";
  if (p.read_pct == 0) {
    message(std::string(name) + ": " + amount +
            " were never written: the writes there measure the file system allocating them too");
    return true;
  }
  // A verified run's pass stamps what it writes, so that the run after it
  // is not refused for reading unstamped data.
  const std::string fix = "remove it and it is laid out, or write it once with " + write_pass(p, name, verified);
  return say(std::string(name) + ": " + amount +
                 " were never written (holes, or room allocated and never written): the "
                 "file system reads them as zeros without asking the device; " + fix,
             why);
}

// A verified run reading a file without stamps would find its every
// sector unstamped and check nothing: refused, unless the first sector of
// its range holds a stamp, as a layout of a verified run's does.
bool check_stamped(const rav::workload& p, const char* name, const target& t, std::string& why) {
  const std::size_t len = t.align > sector_size ? t.align : sector_size;
  plat::buffer b;
  if (plat::err e = plat::alloc(len, len > 4096 ? len : 4096, b); e != 0)
    return sys(name, "no memory to read its first sector", e, why);
  const std::uint64_t off = p.begin_blk * p.blksz;
  plat::err e = 0;
  for (std::size_t done = 0; done < len;) {
    const std::int64_t n = plat::read_at(t.d, b.data() + done, len - done, off + done, e);
    if (n < 0) return sys(name, "read at offset " + num(off + done) + " failed", e, why);
    if (n == 0) break;  // the file's end, past its range: nothing more to see
    done += static_cast<std::size_t>(n);
  }
  if (check_sector(b.data(), off, checker{}, 0).state != sector_state::unstamped) return true;
  return say(std::string(name) + ": the sector at offset " + num(off) +
                 " holds no stamp: the file was laid out or written by a run without " +
                 rec::verify_env +
                 "; to keep it, stamp it (writing over its range) with " + write_pass(p, name, true),
             why);
}

}  // namespace

bool open_target(const rav::workload& p, const char* name, bool verified, setup_log& log,
                 target& t, std::string& why) {
  plat::err e = 0;
  const plat::kind k = plat::probe(name, e);
  if (k == plat::kind::missing) {
    // A missing device is a mistake in its name, never a file to make.
    if (plat::device_path(name)) return say(std::string(name) + ": no such device", why);
    if (!lay_out(p, name, verified, log, why)) return false;
  } else if (k == plat::kind::other) {
    if (e != 0) return sys(name, "cannot be looked at", e, why);
    return say(std::string(name) + ": neither a block device nor a regular file", why);
  }

  const bool write = p.read_pct < 100;
  t = target();
  t.name = name;
  bool direct = true;
  std::string note;  // why the transfers are buffered
  if (write && !plat::may_open(name, t.w, note))
    return say(std::string(name) + ": will not write: " + note, why);
  switch (plat::open_dev(name, write, true, t.d, e)) {
    case plat::open_status::ok:
      break;
    case plat::open_status::no_direct:
      direct = false;
      t.how = rec::buffering::no_direct;
      note = "the file system refuses direct I/O";
      if (plat::open_dev(name, write, false, t.d, e) == plat::open_status::ok) break;
      [[fallthrough]];
    case plat::open_status::failed:
      return sys(name, write ? "cannot be opened for writing" : "cannot be opened", e, why);
  }
  const bool opened_direct = direct;
  plat::dev_info info;
  // Another program may hold the file's lock while it makes or changes
  // it; its size is known after.
  if (k != plat::kind::block) {
    const std::int64_t asked = plat::now_ns();
    bool waited = false;
    if ((e = plat::wait_unlocked(t.d, waited)) != 0)
      return sys(name, "cannot wait for its lock", e, why);
    if (waited) log.note("waiting for the lock on " + std::string(name), plat::now_ns() - asked);
  }
  if ((e = plat::query(t.d, info)) != 0) return sys(name, "cannot be looked at", e, why);
  if (info.k == plat::kind::other)
    return say(std::string(name) + ": neither a block device nor a regular file", why);

  if (direct && info.align == 0) {
    direct = false;
    t.how = rec::buffering::no_direct;
    note = "the file system offers no direct I/O";
  } else if (direct && p.blksz % info.align != 0) {
    // Offsets are blocks x blksz: they line up whenever blksz does.
    direct = false;
    t.how = rec::buffering::unaligned;
    note = "blksz " + num(p.blksz) + " is not a multiple of its logical block size " +
          num(info.align);
  }
  if (!direct) {
    announce_buffered(name, note);
    if (opened_direct && plat::open_dev(name, write, false, t.d, e) != plat::open_status::ok)
      return sys(name, "cannot be opened", e, why);
  }
  t.align = direct ? info.align : 0;

  const std::uint64_t need = p.end_blk * p.blksz;
  if (info.size < need) {
    // A file this short is most likely a layout that was stopped part way
    // by an older version, which made it under its final name.
    return say(std::string(name) + ": end_blk x blksz is " + num(need) +
                   " bytes, but it holds only " + num(info.size) +
                   (info.k == plat::kind::file
                        ? "; if it is a layout that was cut short, remove it and it is laid out again"
                        : ""),
               why);
  }
  if (write && !plat::may_write(t.d, t.w, note))
    return say(std::string(name) + ": will not write: " + note, why);
  // Block devices are not asked: a range an SSD was told to discard reads
  // as zeros too, and only the device knows it.
  if (info.k == plat::kind::file && !check_written(p, name, t.d, verified, why)) return false;
  if (verified && info.k == plat::kind::file && p.read_pct > 0 &&
      !check_stamped(p, name, t, why))
    return false;
  return true;
}

bool recheck(const rav::workload& p, const targets& ts, std::string& why) {
  // Something may have claimed a device while the copy waited: a mount
  // made then would see the workload's writes under it. Asked once more
  // as late as can be; the kernel offers no claim that sibling copies
  // could share for the whole run.
  if (p.read_pct >= 100) return true;
  for (int i = 0; i < p.ndevs; ++i) {
    const target& t = ts[static_cast<std::size_t>(i)];
    std::string use;
    if (!plat::still_free(t.d, t.w, use))
      return say(std::string(t.name) +
                     ": will not write: came into use during the start allowance: " + use,
                 why);
  }
  return true;
}

}  // namespace plm
