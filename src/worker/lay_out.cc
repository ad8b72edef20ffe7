#include "worker/lay_out.h"

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/dev.h"
#include "platform/layout.h"
#include "platform/host.h"
#include "platform/self.h"
#include "worker/fill.h"
#include "worker/message.h"
#include "worker/rng.h"
#include "worker/verify.h"

namespace plm {

namespace {

// The file system must keep this much free after a layout: a 64th of its
// size, and never less than 16 MiB.
std::uint64_t margin(std::uint64_t total) {
  const std::uint64_t floor = std::uint64_t{16} << 20;
  return total / 64 > floor ? total / 64 : floor;
}

// Up to 10 ms x 2^(tries + 2), differing from process to process.
std::int64_t pause_ns(unsigned tries) {
  std::uint64_t state = static_cast<std::uint64_t>(plat::self_id()) << 8 | tries;
  const std::uint64_t h = splitmix64(state);
  return std::int64_t{10000000} * static_cast<std::int64_t>(1 + h % (std::uint64_t{4} << tries));
}

bool no_room(const char* name, std::uint64_t size, std::uint64_t avail, std::uint64_t total,
             std::string& why) {
  return say(std::string(name) + ": no room to lay out " + num(size) +
                 " bytes: the file system has " + num(avail) + " free and keeps " +
                 num(margin(total)) + " spare",
             why);
}

}  // namespace

bool lay_out(const rav::workload& p, const char* name, bool stamped, setup_log& log,
             std::string& why) {
  const std::int64_t asked = plat::now_ns();
  plat::layout_turn turn;
  plat::err e = plat::take_turn(name, turn);
  if (e != 0) return sys(name, "cannot be created", e, why);
  const std::int64_t begun = plat::now_ns();
  if (plat::probe(name, e) != plat::kind::missing) {
    log.note("waiting for the layout of " + std::string(name), begun - asked, true);
    return true;
  }

  plat::new_file f;
  if ((e = plat::make_new(name, f)) != 0) return sys(name, "cannot be created", e, why);
  const std::uint64_t size = p.end_blk * p.blksz;
  // The room is taken before it is counted, so that layouts running at
  // once on one file system cannot all count on the same free room.
  bool reserved = false;
  std::uint64_t avail = 0, total = 0;
  plat::err full = 0;
  for (unsigned tries = 0;; ++tries) {
    full = plat::reserve(f, size, reserved);
    if (full != 0 && !plat::is_full(full)) return sys(name, "cannot be created", full, why);
    if ((e = plat::room(name, avail, total)) != 0)
      return sys(name, "cannot tell the room on its file system", e, why);
    if (full == 0 || tries == 5) break;
    // Layouts allocating at once can each get part of the room and all
    // fail, and each sees the others' parts still taken. Given back, the
    // room may hold one of them: each tries again after a pause of its
    // own (a second in all, where the room is simply too small).
    plat::sleep_until(plat::now_ns() + pause_ns(tries));
  }
  if (full != 0 || (reserved ? avail < margin(total)
                             : avail < size || avail - size < margin(total)))
    return no_room(name, size, reserved ? avail + size : avail, total, why);

  std::vector<std::byte> chunk(std::size_t{1} << 20);
  const std::uint64_t key = layout_key(p.seed);
  for (std::uint64_t off = 0; off < size;) {
    const std::size_t len = size - off < chunk.size() ? static_cast<std::size_t>(size - off)
                                                      : chunk.size();
    fill_layout(key, off, chunk.data(), len);
    if (stamped) stamp_sectors(chunk.data(), len, off, layout_writer, 0, 0);
    std::size_t done = 0;
    while (done < len) {
      std::int64_t n = plat::write_at(f.d(), chunk.data() + done, len - done, off + done, e);
      const std::string at = "layout write at offset " + num(off + done);
      if (n < 0) return sys(name, at + " failed", e, why);
      // No error, and nothing written: the file system took no more.
      if (n == 0) return say(std::string(name) + ": " + at + " wrote nothing", why);
      done += static_cast<std::size_t>(n);
    }
    off += len;
  }
  if ((e = plat::sync(f.d())) != 0) return sys(name, "layout cannot be flushed", e, why);
  bool taken = false;
  if ((e = plat::publish(f, name, taken)) != 0) return sys(name, "cannot be created", e, why);
  // Taken: another program made the name meanwhile; it is used as found.
  // The time counts any wait for the turn behind a layout of another file
  // in the same folder.
  if (!taken) log.note("laying out " + std::string(name), plat::now_ns() - asked, true);
  return true;
}  // the turn goes: the waiting copies find the file

}  // namespace plm
