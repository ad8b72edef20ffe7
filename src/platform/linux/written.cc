// What of a file is written, on Linux: the file system's extent map
// (FIEMAP), else its holes (SEEK_DATA, SEEK_HOLE: tmpfs, and file systems
// with no extent map, where a hole is the only room that reads as zeros).
#include "platform/written.h"
#include "platform/linux/native.h"

#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <vector>

namespace plat {

namespace {

// Extents asked for at a time: a few pages of memory, however many
// extents the file has.
constexpr unsigned batch = 256;

bool no_map(err e) { return e == EOPNOTSUPP || e == ENOTTY || e == ENOSYS; }

// Through the holes: every run of data counts as written.
err by_holes(int fd, gaps& g, std::uint64_t end) {
  while (!g.done()) {
    const off_t data = ::lseek(fd, static_cast<off_t>(g.next()), SEEK_DATA);
    if (data < 0) {
      // No data from there to the end of the file.
      if (errno == ENXIO) return 0;
      // A file system that knows no holes: all of it is data.
      if (errno == EINVAL) {
        g.add({g.next(), end - g.next()});
        return 0;
      }
      return errno;
    }
    if (static_cast<std::uint64_t>(data) >= end) return 0;
    const off_t hole = ::lseek(fd, data, SEEK_HOLE);
    if (hole < 0) return errno;
    if (hole <= data) return EIO;  // no progress: never loop for ever
    g.add({static_cast<std::uint64_t>(data), static_cast<std::uint64_t>(hole - data)});
  }
  return 0;
}

}  // namespace

err unwritten(const dev& d, std::uint64_t begin, std::uint64_t end, unwritten_count& out) {
  out = {};
  const int fd = fd_of(d);
  gaps g(begin, end);
  // fiemap and its extents, 8-byte aligned.
  std::vector<std::uint64_t> mem((sizeof(fiemap) + batch * sizeof(fiemap_extent)) / 8 + 1);
  auto* m = reinterpret_cast<fiemap*>(mem.data());
  std::uint64_t at = begin;  // where the next batch is asked from
  for (bool first = true; at < end && !g.done(); first = false) {
    *m = fiemap{};
    m->fm_start = at;
    m->fm_length = end - at;
    // Writes still in the page cache are mapped as they will be once on
    // the device: room they go to may still show unwritten (or not yet
    // allocated) until then. The reads would send them there first anyway.
    m->fm_flags = first ? FIEMAP_FLAG_SYNC : 0;
    m->fm_extent_count = batch;
    if (::ioctl(fd, FS_IOC_FIEMAP, m) != 0) {
      const err e = errno;
      if (first && no_map(e)) {
        if (const err h = by_holes(fd, g, end); h != 0) return h;
        break;
      }
      return e;
    }
    const fiemap_extent* x = m->fm_extents;
    const unsigned n = m->fm_mapped_extents;
    if (n == 0) break;  // nothing mapped after `at`: the rest is a hole
    for (unsigned i = 0; i < n; ++i) {
      // Allocated and never written: read as zeros. Delayed allocation
      // holds written data not yet placed; it counts as written.
      if (!(x[i].fe_flags & FIEMAP_EXTENT_UNWRITTEN)) g.add({x[i].fe_logical, x[i].fe_length});
    }
    const std::uint64_t stop = x[n - 1].fe_logical + x[n - 1].fe_length;
    if ((x[n - 1].fe_flags & FIEMAP_EXTENT_LAST) || stop <= at) break;
    at = stop;
  }
  out.bytes = g.total();
  return 0;
}

}  // namespace plat
