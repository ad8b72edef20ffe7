#include "setup.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "fill.h"
#include "platform/guard.h"
#include "platform/self.h"

namespace plm {

void fail(const std::string& msg) {
  std::fprintf(stderr, "plomet.exe: %s\n", msg.c_str());
  std::exit(1);
}

namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }

[[noreturn]] void fail_sys(const char* name, const char* what, plat::err e) {
  fail(std::string(name) + ": " + what + ": " + plat::err_text(e));
}

// The file system must keep this much free after a layout: a 64th of its
// size, and never less than 16 MiB.
std::uint64_t margin(std::uint64_t total) {
  const std::uint64_t floor = std::uint64_t{16} << 20;
  return total / 64 > floor ? total / 64 : floor;
}

// Makes the missing file `name` with end_blk x blksz bytes of layout data,
// unless another copy got there first; that copy holds the file's lock
// until its layout is on stable storage, and open_target waits for it.
void lay_out(const params& p, const char* name) {
  plat::dev d;
  plat::err e = 0;
  switch (plat::create_locked(name, d, e)) {
    case plat::create_status::exists:
      return;
    case plat::create_status::failed:
      fail_sys(name, "cannot be created", e);
    case plat::create_status::created:
      break;
  }
  const std::uint64_t size = p.end_blk * p.blksz;
  std::uint64_t avail = 0, total = 0;
  if ((e = plat::room(name, avail, total)) != 0) {
    plat::remove_file(name);
    fail_sys(name, "cannot tell the room on its file system", e);
  }
  if (avail < size || avail - size < margin(total)) {
    plat::remove_file(name);
    fail(std::string(name) + ": no room to lay out " + num(size) + " bytes: the file system has " +
         num(avail) + " free and keeps " + num(margin(total)) + " spare");
  }

  std::vector<std::byte> chunk(std::size_t{1} << 20);
  const std::uint64_t key = layout_key(p.seed);
  for (std::uint64_t off = 0; off < size;) {
    const std::size_t len = size - off < chunk.size() ? static_cast<std::size_t>(size - off)
                                                      : chunk.size();
    fill_layout(key, off, chunk.data(), len);
    std::size_t done = 0;
    while (done < len) {
      std::int64_t n = plat::write_at(d, chunk.data() + done, len - done, off + done, e);
      if (n <= 0) {
        plat::remove_file(name);
        fail_sys(name, ("layout write at offset " + num(off + done) + " failed").c_str(),
                 n < 0 ? e : 0);
      }
      done += static_cast<std::size_t>(n);
    }
    off += len;
  }
  if ((e = plat::sync(d)) != 0) {
    plat::remove_file(name);
    fail_sys(name, "layout cannot be flushed", e);
  }
}  // the lock goes with `d`: the waiting copies go on

void announce_buffered(const char* name, const std::string& why) {
  std::fprintf(stderr, "plomet.exe: %s: %s; using buffered I/O\n", name, why.c_str());
}

}  // namespace

target open_target(const params& p, const char* name, setup_log& log) {
  (void)log;
  plat::err e = 0;
  const plat::kind k = plat::probe(name, e);
  if (k == plat::kind::missing) {
    // A missing device is a mistake in its name, never a file to make.
    if (plat::device_path(name)) fail(std::string(name) + ": no such device");
    lay_out(p, name);
  } else if (k == plat::kind::other) {
    if (e != 0) fail_sys(name, "cannot be looked at", e);
    fail(std::string(name) + ": neither a block device nor a regular file");
  }

  const bool write = p.read_pct < 100;
  target t;
  t.name = name;
  bool direct = true;
  std::string why;
  switch (plat::open_dev(name, write, true, t.d, e)) {
    case plat::open_status::ok:
      break;
    case plat::open_status::no_direct:
      direct = false;
      why = "the file system refuses direct I/O";
      if (plat::open_dev(name, write, false, t.d, e) == plat::open_status::ok) break;
      [[fallthrough]];
    case plat::open_status::failed:
      fail_sys(name, write ? "cannot be opened for writing" : "cannot be opened", e);
  }
  const bool opened_direct = direct;
  plat::dev_info info;
  // A copy laying the file out holds its lock; its size is known after.
  if (k != plat::kind::block && (e = plat::wait_unlocked(t.d)) != 0)
    fail_sys(name, "cannot wait for its layout", e);
  if ((e = plat::query(t.d, info)) != 0) fail_sys(name, "cannot be looked at", e);
  if (info.k == plat::kind::other) fail(std::string(name) + ": neither a block device nor a regular file");

  if (direct && info.align == 0) {
    direct = false;
    why = "the file system offers no direct I/O";
  } else if (direct && p.blksz % info.align != 0) {
    // Offsets are blocks x blksz: they line up whenever blksz does.
    direct = false;
    why = "blksz " + num(p.blksz) + " is not a multiple of its logical block size " +
          num(info.align);
  }
  if (!direct) {
    announce_buffered(name, why);
    if (opened_direct && plat::open_dev(name, write, false, t.d, e) != plat::open_status::ok)
      fail_sys(name, "cannot be opened", e);
  }
  t.align = direct ? info.align : 0;

  const std::uint64_t need = p.end_blk * p.blksz;
  if (info.size < need)
    fail(std::string(name) + ": end_blk x blksz is " + num(need) + " bytes, but it holds only " +
         num(info.size));
  if (write && !plat::may_write(t.d, why)) fail(std::string(name) + ": will not write: " + why);
  return t;
}

void recheck(const params& p, const targets& ts) {
  // Something may have claimed a device while the copy waited: a mount
  // made then would see the workload's writes under it. Asked once more
  // as late as can be; the kernel offers no claim that sibling copies
  // could share for the whole run.
  if (p.read_pct >= 100) return;
  for (int i = 0; i < p.ndevs; ++i) {
    const target& t = ts[static_cast<std::size_t>(i)];
    std::string why;
    if (!plat::still_free(t.d, why))
      fail(std::string(t.name) + ": will not write: came into use during the start allowance: " +
           why);
  }
}

void wait_for_start(std::int64_t start_ns, std::int64_t parent) {
  plat::sleep_until(start_ns + std::int64_t{start_allowance} * 1000000000);
  if (plat::parent_id() != parent) fail("the driver has gone; no operation done");
}

}  // namespace plm
