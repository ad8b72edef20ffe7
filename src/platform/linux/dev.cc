// Devices and files on Linux.
#include "platform/dev.h"
#include "platform/linux/native.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

namespace plat {

kind probe(const char* path, err& e) {
  struct stat st;
  if (::stat(path, &st) != 0) {
    e = errno;
    return e == ENOENT ? kind::missing : kind::other;
  }
  e = 0;
  if (S_ISREG(st.st_mode)) return kind::file;
  if (S_ISBLK(st.st_mode)) return kind::block;
  return kind::other;
}

dev::dev() = default;
dev::dev(std::unique_ptr<native> n) : n_(std::move(n)) {}
dev::dev(dev&& o) noexcept = default;
dev& dev::operator=(dev&& o) noexcept = default;
dev::~dev() = default;

open_status open_dev(const char* path, bool write, bool direct, dev& out, err& e) {
  int flags = (write ? O_RDWR : O_RDONLY) | O_CLOEXEC | (direct ? O_DIRECT : 0);
  int fd = ::open(path, flags);
  if (fd < 0) {
    e = errno;
    // O_DIRECT on a file system without it fails the open with EINVAL.
    return direct && e == EINVAL ? open_status::no_direct : open_status::failed;
  }
  e = 0;
  out = own(fd);
  return open_status::ok;
}

err query(const dev& d, dev_info& out) {
  int fd = fd_of(d);
  struct stat st;
  if (::fstat(fd, &st) != 0) return errno;
  if (S_ISBLK(st.st_mode)) {
    std::uint64_t size = 0;
    int lbs = 0;
    if (::ioctl(fd, BLKGETSIZE64, &size) != 0) return errno;
    if (::ioctl(fd, BLKSSZGET, &lbs) != 0) return errno;
    out = {kind::block, size, static_cast<std::uint32_t>(lbs)};
    return 0;
  }
  if (!S_ISREG(st.st_mode)) {
    out = {kind::other, 0, 0};
    return 0;
  }
  out = {kind::file, static_cast<std::uint64_t>(st.st_size), 0};
  struct statx sx {};
  if (::statx(fd, "", AT_EMPTY_PATH, STATX_DIOALIGN, &sx) == 0 && (sx.stx_mask & STATX_DIOALIGN)) {
    // The file system says; 0 means it offers no direct transfers.
    out.align = sx.stx_dio_offset_align;
  } else {
    // An older kernel does not say: the file system's block size is what
    // every file system with direct transfers accepts.
    auto bs = static_cast<std::uint32_t>(st.st_blksize);
    out.align = bs >= 512 && bs <= 4096 && (bs & (bs - 1)) == 0 ? bs : 4096;
  }
  return 0;
}

std::int64_t read_at(const dev& d, void* buf, std::size_t len, std::uint64_t off, err& e) {
  ssize_t n;
  do {
    n = ::pread(fd_of(d), buf, len, static_cast<off_t>(off));
  } while (n < 0 && errno == EINTR);
  if (n < 0) e = errno;
  return n;
}

std::int64_t write_at(const dev& d, const void* buf, std::size_t len, std::uint64_t off,
                      err& e) {
  ssize_t n;
  do {
    n = ::pwrite(fd_of(d), buf, len, static_cast<off_t>(off));
  } while (n < 0 && errno == EINTR);
  if (n < 0) e = errno;
  return n;
}

err sync(const dev& d) { return ::fsync(fd_of(d)) == 0 ? 0 : errno; }

buffer& buffer::operator=(buffer&& o) noexcept {
  if (this != &o) {
    std::free(p_);
    p_ = o.p_;
    size_ = o.size_;
    o.p_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

buffer::~buffer() { std::free(p_); }

err alloc(std::size_t size, std::size_t align, buffer& out) {
  void* p = nullptr;
  if (align < sizeof(void*)) align = sizeof(void*);
  int rc = ::posix_memalign(&p, align, size == 0 ? 1 : size);
  if (rc != 0) return rc;
  std::memset(p, 0, size);
  out = buffer();
  out.p_ = static_cast<std::byte*>(p);
  out.size_ = size;
  return 0;
}

}  // namespace plat
