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

#include "platform/posix/readtext.h"
#include "platform/posix/paths.h"
#include "platform/self.h"

namespace plat {

namespace {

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
    if (on_stop_) remove_on_stop(nullptr);
    on_stop_ = false;
    tmp_.clear();
  }
}

namespace {

// The errors of an open(O_TMPFILE) where the file system has no unnamed
// files (FUSE, older file systems).
bool no_unnamed(err e) { return e == EOPNOTSUPP || e == EISDIR || e == EINVAL; }

// An unnamed file in `dir`, or -1 with errno set.
int open_unnamed(const std::string& dir) {
  return ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0644);
}

// A new file at `name`, never through a link planted there.
int open_excl(const std::string& name) {
  return ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
}

// Anything at `path`, a dangling link too: EEXIST; 0 if it is free.
err free_name(const char* path) {
  struct stat st;
  if (::lstat(path, &st) == 0) return EEXIST;
  return errno == ENOENT ? 0 : errno;
}

}  // namespace

err make_new(const char* path, new_file& out) {
  const std::string dir = dir_of(path);
  int fd = open_unnamed(dir);
  if (fd >= 0) {
    out.d_ = own(fd);
    return 0;
  }
  if (!no_unnamed(errno)) return errno;
  // A name of our own, made afresh: the caller holds the folder's turn, so
  // no temporary there is in use.
  remove_strays(dir);
  std::string tmp = dir + "/" + tmp_prefix + std::to_string(::getpid()) + tmp_suffix;
  // Named for removal before it exists, so that no stop between the two
  // leaves it; the name is this process's own.
  remove_on_stop(tmp.c_str());
  fd = open_excl(tmp);
  if (fd < 0) {
    const err e = errno;
    remove_on_stop(nullptr);
    return e;
  }
  out.d_ = own(fd);
  out.tmp_ = std::move(tmp);
  out.on_stop_ = true;
  return 0;
}

err make_own(const char* path, const std::string& tmp, new_file& out) {
  if (const err e = free_name(path); e != 0) return e;
  int fd = open_unnamed(dir_of(path));
  if (fd >= 0) {
    out.d_ = own(fd);
    return 0;
  }
  if (!no_unnamed(errno)) return errno;
  for (int tries = 0; (fd = open_excl(tmp)) < 0; ++tries) {
    if (errno != EEXIST || tries == 1) return errno;
    if (::unlink(tmp.c_str()) != 0 && errno != ENOENT) return errno;
  }
  out.d_ = own(fd);
  out.tmp_ = tmp;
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
  // that another layout can have it; the allocation's error is the one told.
  cut(f, 0);
  return e;
}

bool is_full(err e) { return e == ENOSPC || e == EDQUOT; }

err cut(new_file& f, std::uint64_t size) {
  return ::ftruncate(fd_of(f.d_), static_cast<off_t>(size)) == 0 ? 0 : errno;
}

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
// without the no-replace rename take a link; those without links either
// (FAT through FUSE) take a claim: the name made by an exclusive create,
// which no other program's create can race, and the temporary renamed
// over that claim only while it is still the claim and empty. What is
// left to chance is a program writing in the claim, or replacing it, in
// the instant between that look and the rename: one that would overwrite
// any file there.
int rename_named(const std::string& tmp, const char* path) {
  if (::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path, RENAME_NOREPLACE) == 0) return 0;
  if (!unsupported(errno)) return errno;
  if (::link(tmp.c_str(), path) == 0) {
    ::unlink(tmp.c_str());
    return 0;
  }
  if (errno != EPERM && !unsupported(errno)) return errno;
  const int claim = open_excl(path);
  if (claim < 0) return errno;
  struct stat mine, now;
  const bool ours = ::fstat(claim, &mine) == 0 && mine.st_size == 0 &&
                    ::lstat(path, &now) == 0 && now.st_dev == mine.st_dev &&
                    now.st_ino == mine.st_ino;
  ::close(claim);
  if (!ours) return EEXIST;  // another program's now
  if (::rename(tmp.c_str(), path) == 0) return 0;
  const err e = errno;
  ::unlink(path);  // the empty claim
  return e;
}

}  // namespace

err name_new(new_file& f, const char* path, bool& exists) {
  const err e = f.tmp_.empty() ? link_unnamed(fd_of(f.d_), path) : rename_named(f.tmp_, path);
  exists = e == EEXIST;
  if (e != 0) {
    f.discard();
    return exists ? 0 : e;
  }
  if (f.on_stop_) remove_on_stop(nullptr);
  f.on_stop_ = false;
  f.tmp_.clear();
  f.d_ = dev();
  return 0;
}

err publish(new_file& f, const char* path, bool& exists) {
  const err e = name_new(f, path, exists);
  if (e == 0 && !exists) sync_dir(dir_of(path));
  return e;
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
