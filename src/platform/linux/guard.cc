// The write guard on Linux: the checks that refuse a device or a file.
// A block device is in use as the kernel's exclusive open tells
// (blockuse.h). A file is in use when it is swap, is the source of a
// mount, is open in a FUSE file system's program, is locked or leased by
// another program (locks.h), or backs a loop device in use (loops.h).
#include "platform/guard.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/linux/blockuse.h"
#include "platform/linux/family.h"
#include "platform/linux/locks.h"
#include "platform/linux/loops.h"
#include "platform/linux/mounts.h"
#include "platform/linux/uses.h"
#include "platform/linux/native.h"
#include "platform/linux/openers.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

// Whether the regular file `fd` is open on (`st`: its fstat) is in use
// other than as a loop device's backing: as swap, as the source of a
// mount, by a FUSE file system's program, or under another program's lock
// (a POSIX or OFD lock, or a flock).
bool file_in_use(int fd, const struct stat& st, std::string& why) {
  std::string text;
  if (read_text("/proc/swaps", text)) {
    for (const auto& s : parse_mounts(text))
      if (!s.source.empty() && s.source[0] == '/' && leads_to(s.source, st)) {
        why = "in use as swap";
        return true;
      }
  }
  if (!read_text("/proc/self/mountinfo", text)) {
    why = "the mount table /proc/self/mountinfo cannot be read: " + err_text(errno);
    return true;
  }
  for (const auto& m : parse_mountinfo(text))
    if (!m.source.empty() && m.source[0] == '/' && leads_to(m.source, st)) {
      why = "backs the file system mounted at " + m.target;
      return true;
    }
  // A FUSE file system's program may have been given the file by a path
  // that the mount table keeps only as it was typed (fuse2fs: relative),
  // or have mounted it in another namespace.
  if (const auto os = openers_of(st, &fuse_programs()); !os.empty()) {
    why = "open in " + who(os.front().pid) + ", the program of a FUSE file system";
    return true;
  }
  return locked(fd, st, why) || flocked_now(fd, st, false, why);
}

}  // namespace

bool may_write(const dev& d, watch& w, std::string& why) {
  const int fd = fd_of(d);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    why = "cannot be looked at: " + err_text(errno);
    return false;
  }
  if (S_ISREG(st.st_mode)) {
    // Root may write it anyway, but its owner has marked it read-only.
    if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
      why = "is read-only";
      return false;
    }
    if (file_in_use(fd, st, why)) return false;
    return !loops_say(fd, st, {}, w.loops, why);
  }
  if (!S_ISBLK(st.st_mode)) return true;

  int ro = 0;
  if (::ioctl(fd, BLKROGET, &ro) == 0 && ro != 0) {
    why = "is read-only";
    return false;
  }
  const auto fam = family_of(st.st_rdev);
  device_use f;
  std::string e;
  if (in_use(fd, fam, f, e)) {
    why = e.empty() ? said(f) : e;
    return false;
  }
  return !loops_say(fd, st, fam, w.loops, why);
}

bool may_open(const char* path, watch& w, std::string& why) {
  struct stat st;
  if (::stat(path, &st) != 0) return true;
  // The open itself would break another program's lease.
  if (S_ISREG(st.st_mode)) return !leased(st, why);
  if (!S_ISBLK(st.st_mode)) return true;
  // Read-only, which the kernel never refuses for a use; the questions
  // all go through it as through a handle open for writing.
  const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;  // the open for writing says why
  const dev d = own(fd);
  return may_write(d, w, why);
}

// Every copy of a run asks at the same moment, just before its first
// write: the kernel's exclusive open first, which costs one open, where
// reading the system's tables would cost each of them a read of them all
// (tens of ms for 254 copies). The tables only name a use the kernel
// reports. Loop devices are looked for again only where some were there at
// setup: one attached and mounted during the allowance goes unseen.
bool still_free(const dev& d, const watch& w, std::string& why) {
  const int fd = fd_of(d);
  struct stat st;
  if (::fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISBLK(st.st_mode))) {
    watch again;
    return may_write(d, again, why);
  }
  const bool blk = S_ISBLK(st.st_mode);
  if (blk) {
    if (const err e = exclusive(fd); e != 0) {
      const auto fam = family_of(st.st_rdev);
      device_use f{rel::self, fam.front().name, busy(err_text(e))};
      std::string t;
      tables_say(fam, f, t);  // names the use where the tables know it
      why = t.empty() ? said(f) : t;
      return false;
    }
  }
  // A lock costs a question or two to see. No lease can have come: the
  // kernel grants none of a file open for writing.
  if (!blk && (locked(fd, st, why) || flocked_now(fd, st, true, why))) return false;
  if (!w.loops) return true;
  bool seen = false;
  return !loops_say(fd, st, blk ? family_of(st.st_rdev) : std::vector<member>{}, seen, why);
}

}  // namespace plat
