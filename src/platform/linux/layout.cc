// Laying out new files on Linux.
#include "platform/layout.h"
#include "platform/linux/mounts.h"
#include "platform/linux/native.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "platform/linux/readtext.h"
#include "platform/self.h"

namespace plat {

namespace {

// The folder part of a path: "." for a bare name.
std::string dir_of(const char* path) {
  std::string p = path;
  std::size_t slash = p.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return p.substr(0, slash);
}

bool under_dev(const std::string& p) { return p == "/dev" || p.compare(0, 5, "/dev/") == 0; }

int flock_retry(int fd, int op) {
  int rc;
  do {
    rc = ::flock(fd, op);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

void sync_dir(const std::string& dir) {
  int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}


// Temporary names: short, so that any legal final name works, and the same
// shape in every folder, so that a later layout can find strays.
constexpr const char tmp_prefix[] = ".plomet-";
constexpr const char tmp_suffix[] = ".tmp";

bool is_tmp_name(const char* n) {
  const std::size_t len = std::strlen(n), pre = sizeof tmp_prefix - 1, suf = sizeof tmp_suffix - 1;
  if (len <= pre + suf || std::strncmp(n, tmp_prefix, pre) != 0 ||
      std::strcmp(n + len - suf, tmp_suffix) != 0)
    return false;
  for (std::size_t i = pre; i < len - suf; ++i)
    if (n[i] < '0' || n[i] > '9') return false;
  return true;
}

// Temporaries left by a layout that was killed outright. Every layout in a
// folder holds its turn, which the caller now holds: no temporary there is
// in use.
void remove_strays(const std::string& dir) {
  for (const auto& n : names_in(dir))
    if (is_tmp_name(n.c_str())) ::unlink((dir + "/" + n).c_str());
}

}  // namespace

bool device_path(const char* path) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(dir_of(path).c_str(), nullptr),
                                                   &std::free);
  // A folder that is not there: judged by the name alone.
  if (!real) return under_dev(path);
  // Decided by the file system, not the path: a bind mount of /dev is the
  // device namespace wherever it is, and the tmpfs at /dev/shm is not.
  struct stat d, root;
  if (::stat(real.get(), &d) != 0) return under_dev(real.get());
  if (::stat("/dev", &root) == 0 && d.st_dev == root.st_dev) return true;
  std::string info;
  return read_text("/proc/self/mountinfo", info) &&
         mount_type(info, major(d.st_dev), minor(d.st_dev)) == "devtmpfs";
}

layout_turn::~layout_turn() {
  if (h_ != -1) ::close(static_cast<int>(h_));  // the lock goes with it
}

err take_turn(const char* path, layout_turn& out) {
  // The folder, not the file: the file has no name until it is whole.
  int fd = ::open(dir_of(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  if (flock_retry(fd, LOCK_EX) != 0) {
    const err e = errno;
    ::close(fd);
    return e;
  }
  out.h_ = fd;
  return 0;
}

void new_file::discard() {
  d_ = dev();
  if (!tmp_.empty()) {
    ::unlink(tmp_.c_str());
    remove_on_stop(nullptr);
    tmp_.clear();
  }
}

err make_new(const char* path, new_file& out) {
  const std::string dir = dir_of(path);
  int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
  if (fd >= 0) {
    out.d_ = own(fd);
    return 0;
  }
  // Without unnamed files (FUSE, older file systems): a name of our own.
  if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
  remove_strays(dir);
  std::string tmp = dir + "/" + tmp_prefix + std::to_string(::getpid()) + tmp_suffix;
  // Named for removal before it exists, so that no stop between the two
  // leaves it; the name is this process's own.
  remove_on_stop(tmp.c_str());
  fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    const err e = errno;
    remove_on_stop(nullptr);
    return e;
  }
  out.d_ = own(fd);
  out.tmp_ = std::move(tmp);
  return 0;
}

err reserve(new_file& f, std::uint64_t size, bool& reserved) {
  reserved = false;
  if (size == 0) return 0;
  int rc;
  do {
    rc = ::fallocate(fd_of(f.d_), 0, 0, static_cast<off_t>(size));
  } while (rc != 0 && errno == EINTR);
  if (rc == 0) {
    reserved = true;
    return 0;
  }
  const err e = errno;
  if (e == EOPNOTSUPP || e == ENOSYS) return 0;
  // Some file systems keep what a failed allocation got: given back, so
  // that another layout can have it.
  (void)::ftruncate(fd_of(f.d_), 0);
  return e;
}

bool is_full(err e) { return e == ENOSPC || e == EDQUOT; }

namespace {

// An unnamed file gets its name by a link, which fails if the name is
// taken. Through /proc as anyone may; AT_EMPTY_PATH where /proc is not
// mounted, which takes privilege.
int link_unnamed(int fd, const char* path) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path, AT_SYMLINK_FOLLOW) == 0) return 0;
  if (errno != ENOENT) return errno;
  return ::linkat(fd, "", AT_FDCWD, path, AT_EMPTY_PATH) == 0 ? 0 : errno;
}

bool unsupported(err e) { return e == EINVAL || e == ENOSYS || e == EOPNOTSUPP; }

// A named temporary is renamed, never over another file. File systems
// without the no-replace rename take a link; those without links (FAT)
// a plain rename once the name is seen free, which only another program
// making the same name at that moment could race: copies of ours hold the
// turn.
int rename_named(const std::string& tmp, const char* path) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path, RENAME_NOREPLACE) == 0) return 0;
  if (!unsupported(errno)) return errno;
  if (::link(tmp.c_str(), path) == 0) {
    ::unlink(tmp.c_str());
    return 0;
  }
  if (errno != EPERM && !unsupported(errno)) return errno;
  struct stat st;
  if (::lstat(path, &st) == 0) return EEXIST;
  if (errno != ENOENT) return errno;
  return ::rename(tmp.c_str(), path) == 0 ? 0 : errno;
}

}  // namespace

err publish(new_file& f, const char* path, bool& exists) {
  const err e = f.tmp_.empty() ? link_unnamed(fd_of(f.d_), path) : rename_named(f.tmp_, path);
  exists = e == EEXIST;
  if (e != 0) {
    f.discard();
    return exists ? 0 : e;
  }
  if (!f.tmp_.empty()) {
    f.tmp_.clear();
    remove_on_stop(nullptr);
  }
  f.d_ = dev();
  sync_dir(dir_of(path));
  return 0;
}

err wait_unlocked(const dev& d, bool& waited) {
  int fd = fd_of(d);
  waited = false;
  if (flock_retry(fd, LOCK_SH | LOCK_NB) != 0) {
    if (errno != EWOULDBLOCK) return errno;
    waited = true;
    if (flock_retry(fd, LOCK_SH) != 0) return errno;
  }
  if (flock_retry(fd, LOCK_UN) != 0) return errno;
  return 0;
}

err room(const char* path, std::uint64_t& avail, std::uint64_t& total) {
  struct statvfs vs;
  if (::statvfs(dir_of(path).c_str(), &vs) != 0) return errno;
  avail = std::uint64_t{vs.f_bavail} * vs.f_frsize;
  total = std::uint64_t{vs.f_blocks} * vs.f_frsize;
  return 0;
}

}  // namespace plat
