#include "platform/linux/locks.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <vector>

#include "platform/error.h"
#include "platform/linux/openers.h"
#include "platform/linux/pacer.h"
#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

// The kinds of lock /proc tells of.
bool is_posix(const std::string& kind) { return kind == "POSIX" || kind == "OFDLCK"; }
bool is_flock(const std::string& kind) { return kind == "FLOCK"; }
bool is_lease(const std::string& kind) { return kind == "LEASE" || kind == "DELEG"; }

// Whether some process of `os` holds a lock that `kind` accepts on the file
// through one of its descriptors; `pid` is set to it.
template <class K>
bool lock_holder(const std::vector<opener>& os, K kind, std::string& pid) {
  for (const auto& o : os)
    for (const auto& fd : o.fds) {
      std::string info;
      if (!read_text(("/proc/" + o.pid + "/fdinfo/" + fd).c_str(), info)) continue;
      for (const auto& l : parse_locks(info))
        if (!l.waiting && kind(l.kind)) {
          pid = o.pid;
          return true;
        }
    }
  return false;
}

// The locks held on the regular file `st` is of, of the kinds `kind`
// accepts, as /proc/locks lists them: those whose process this one may see
// (another PID namespace's are left out). By inode, and by device where
// the kernel counts it as stat() does; where it does not (btrfs names a
// subvolume's files by a device of their own) the holder is asked whether
// it has the file open. False with `why` set when the list cannot be read;
// without one the kernel keeps no locks.
template <class K>
bool locks_of(const struct stat& st, K kind, std::vector<lock_line>& out, std::string& why) {
  std::string text;
  out.clear();
  if (!read_text("/proc/locks", text)) {
    if (errno == ENOENT) return true;
    why = "the lock table /proc/locks cannot be read: " + err_text(errno);
    return false;
  }
  for (auto& l : parse_locks(text)) {
    if (l.waiting || l.ino != st.st_ino || !kind(l.kind)) continue;
    if (makedev(l.major, l.minor) != st.st_dev) {
      const std::vector<std::string> one{std::to_string(l.pid)};
      if (l.pid <= 0 || openers_of(st, &one).empty()) continue;
    }
    out.push_back(std::move(l));
  }
  return true;
}

// "smbd (pid 4711)", or "another program (which the system does not name)".
std::string holder(std::int64_t pid) {
  return pid > 0 ? who(std::to_string(pid)) : "another program (which the system does not name)";
}

// Whether another program holds a flock of the file `st` is of, shared or
// not (a wait for an exclusive one is over by now), as the lock table
// tells. A run's copies each hold a shared one for an instant, as they
// wait for an exclusive one, and are left out; those of another run on
// the same file (hosts sharing it), a holder on its way out (its locks go
// last), and a lock whose process has gone while another holds the file
// open, are believed only once they have lasted.
bool flocked(const struct stat& st, std::string& why) {
  const std::string self = std::to_string(::getpid());
  for (pacer p;;) {
    std::vector<lock_line> ls;
    if (!locks_of(st, is_flock, ls, why)) return true;
    bool unsure = false;
    std::string last;  // the last such holder that is still there
    for (const auto& l : ls) {
      const std::string pid = std::to_string(l.pid);
      if (l.pid > 0 && (pid == self || sibling(pid))) continue;
      proc_stat ps;
      const bool there = l.pid > 0 && read_stat(pid, ps);
      if (there && program_is(pid, false)) {
        why = "locked by " + who(pid);
        return true;
      }
      unsure = true;
      if (there) last = pid;
    }
    if (!unsure) return false;
    if (!p.again()) {
      // The lock goes with the open file: one that a program's child
      // inherited is held by whoever has it still.
      std::string pid;
      if (lock_holder(openers_of(st, nullptr), is_flock, pid)) last = pid;
      why = "locked by " + (last.empty() ? holder(0) : who(last));
      return true;
    }
  }
}

// Whether an exclusive flock of the file `fd` is open on could be had now,
// as it can while no other open file holds one: tried, and let go at once.
// True too where the file system keeps no flocks.
bool flock_free(int fd) {
  int r;
  do r = ::flock(fd, LOCK_EX | LOCK_NB);
  while (r != 0 && errno == EINTR);
  if (r == 0) ::flock(fd, LOCK_UN);
  return r == 0 || errno != EWOULDBLOCK;
}

}  // namespace

// An open file description of ours asks whether a write lock of all of it
// could be had. The system names a POSIX lock's process; an OFD lock's
// (QEMU's) is looked for among the processes that have the file open. The
// copies of a run take no such lock, but on file systems that make flock()
// of them (NFS) a copy's instant's wait for the file's flock looks like
// one from here: a lock whose holder is not seen is believed only once it
// has lasted.
bool locked(int fd, const struct stat& st, std::string& why) {
  for (pacer p;;) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // A file system without POSIX locks has none to find.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return false;
    std::string pid;
    if (fl.l_pid > 0) {
      pid = std::to_string(fl.l_pid);
      if (!sibling(pid)) {
        why = "locked by " + who(pid);
        return true;
      }
    } else if (lock_holder(openers_of(st, nullptr), is_posix, pid)) {
      why = "locked by " + who(pid);
      return true;
    }
    if (!p.again()) {
      why = "locked by another program (which the system does not name)";
      return true;
    }
  }
}

bool leased(const struct stat& st, std::string& why) {
  std::vector<lock_line> ls;
  if (!locks_of(st, is_lease, ls, why)) return true;
  if (ls.empty()) return false;
  const lock_line& l = ls.front();
  why = std::string(l.kind == "DELEG" ? "under an NFS delegation held by " : "under a lease held by ") +
        holder(l.pid) + ", which opening it for writing would break";
  return true;
}

bool flocked_now(int fd, const struct stat& st, bool settled, std::string& why) {
  for (pacer p;;) {
    if (flock_free(fd)) return false;
    if (!settled || !p.again()) return flocked(st, why);
  }
}

}  // namespace plat
