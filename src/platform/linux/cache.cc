// The page cache on Linux: written back, then dropped with
// POSIX_FADV_DONTNEED, which drops only clean pages (so the write-back
// first). tmpfs and ramfs pages have no device behind them and stay.
#include "platform/cache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace plat {

namespace {

bool cached_kind(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISBLK(st.st_mode); }

}  // namespace

bool drops_cached() { return true; }

err drop_cached(const std::string& path) {
  // Asked first, so that nothing else is ever opened (a FIFO would block,
  // a tape would rewind); links followed, as devices are named through
  // them (/dev/disk/by-id/...).
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? 0 : errno;
  if (!cached_kind(st)) return 0;
  // Read-only: the write-back needs no more, and nothing is written here.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  err e = 0;
  if (::fstat(fd, &st) != 0)
    e = errno;
  else if (cached_kind(st) && ::fdatasync(fd) != 0)
    e = errno;
  else if (cached_kind(st))
    e = ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
  ::close(fd);
  return e;
}

}  // namespace plat
