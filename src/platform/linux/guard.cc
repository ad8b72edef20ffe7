// The write guard on Linux. The kernel itself knows best whether a block
// device is in use: an exclusive open (O_EXCL, without O_CREAT) fails with
// EBUSY while it is mounted in any mount namespace, is swap, an external
// journal, a RAID or device mapper member, or is claimed by any program,
// and for a partition while its whole disk is. The tables (mountinfo,
// swaps, sysfs) come first only to name the use. A file is in use when it
// is swap, is the source of a mount, is open in a FUSE file system's
// program, is locked or leased by another program, or backs a loop device
// in use.
#include "platform/guard.h"

#include <fcntl.h>
#include <linux/fs.h>
#include <linux/loop.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "platform/linux/mounts.h"
#include "platform/linux/native.h"
#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

// "8:1\n" from a sysfs "dev" file.
bool read_devno(const std::string& path, dev_t& out) {
  std::string t;
  if (!read_text(path.c_str(), t)) return false;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  std::uint32_t maj = 0, mn = 0;
  if (!parse_devno(t, maj, mn)) return false;
  out = makedev(maj, mn);
  return true;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::string base_of(const std::string& p) {
  std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

// One block device of a family, with its folder in sysfs.
struct member {
  dev_t no;
  rel r;
  std::string name;  // "loop3p1"
  std::string sys;   // "/sys/devices/virtual/block/loop3/loop3p1"
};

// The device, its partitions and, if it is a partition, its whole disk:
// the devices whose use puts the device's data at stake.
std::vector<member> family_of(dev_t no) {
  const std::string link =
      "/sys/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no));
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(link.c_str(), nullptr), &std::free);
  const std::string sys = real ? std::string(real.get()) : link;
  std::vector<member> out{{no, rel::self, base_of(sys), sys}};
  for (const auto& name : names_in(sys)) {
    const std::string sub = sys + "/" + name;
    dev_t p;
    if (exists(sub + "/partition") && read_devno(sub + "/dev", p))
      out.push_back({p, rel::partition, name, sub});
  }
  if (real && exists(sys + "/partition")) {
    const std::string up = sys.substr(0, sys.find_last_of('/'));
    dev_t w;
    if (read_devno(up + "/dev", w)) out.push_back({w, rel::whole, base_of(up), up});
  }
  return out;
}

const member* find(const std::vector<member>& fam, dev_t no) {
  for (const auto& m : fam)
    if (m.no == no) return &m;
  return nullptr;
}

// What the system's tables say of the family: a mount (by device number,
// so a mount made through a node that has gone still counts), swap (by
// the path /proc/swaps gives), or a holder in sysfs (RAID, device mapper).
// True with `why` set instead of `out` when the mount table is unreadable:
// then nothing can be told, and nothing is written.
bool tables_say(const std::vector<member>& fam, finding& out, std::string& why) {
  std::string text;
  if (!read_text("/proc/self/mountinfo", text)) {
    why = "the mount table /proc/self/mountinfo cannot be read: " + err_text(errno);
    return true;
  }
  for (const auto& m : parse_mountinfo(text)) {
    if (const member* p = find(fam, makedev(m.major, m.minor))) {
      out = {p->r, p->name, "mounted at " + m.target};
      return true;
    }
  }
  if (read_text("/proc/swaps", text)) {
    for (const auto& s : parse_mounts(text)) {
      struct stat st;
      if (s.source.empty() || s.source[0] != '/' || ::stat(s.source.c_str(), &st) != 0 ||
          !S_ISBLK(st.st_mode))
        continue;
      if (const member* p = find(fam, st.st_rdev)) {
        out = {p->r, p->name, "in use as swap"};
        return true;
      }
    }
  }
  for (const auto& m : fam) {
    const auto holders = names_in(m.sys + "/holders");
    if (!holders.empty()) {
      out = {m.r, m.name, "in use by " + holders.front()};
      return true;
    }
  }
  return false;
}

void nap_ms(long ms) {
  struct timespec t {ms / 1000, (ms % 1000) * 1000000};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

// Asking again while a use may be a sibling copy's instant: the sleeps
// grow and differ between copies, so that they fall out of step, and a
// use is believed once 2 s of them have passed. With hundreds of copies on
// one busy processor a sibling may be preempted in its instant.
class pacer {
 public:
  // False once 2 s have passed, else sleeps and is true.
  bool again() {
    if (waited_ >= 2000) return false;
    seed_ = seed_ * 1103515245u + 12345u;
    const long ms = step_ + static_cast<long>((seed_ >> 16) % static_cast<unsigned>(step_ + 1));
    nap_ms(ms);
    waited_ += ms;
    if (step_ < 16) step_ *= 2;
    return true;
  }

 private:
  unsigned seed_ = static_cast<unsigned>(::getpid());
  long waited_ = 0, step_ = 1;
};

// Whether the kernel grants an exclusive open of the block device `fd` is
// open on: 0, or the error (EBUSY: in use). Sibling copies probe at the
// same moment and hold the claim for an instant each, so a refusal is
// believed only once it has lasted.
err exclusive(int fd) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (pacer p;;) {
    // Through the open handle: the same device, whatever the path names now.
    int x = ::open(self.c_str(), O_RDONLY | O_EXCL | O_CLOEXEC);
    if (x >= 0) {
      ::close(x);
      return 0;
    }
    const err e = errno;
    if (e != EBUSY || !p.again()) return e;
  }
}

// What a path leads to, from the attributes the system has at hand: a FUSE
// or network file system is not asked, so that one that hangs cannot hold
// the guard.
bool look(const std::string& path, struct statx& sx) {
  return ::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) == 0;
}

// Whether `path` leads to the regular file `st` is of: by device and inode,
// whatever the path's text.
bool leads_to(const std::string& path, const struct stat& st) {
  struct statx sx {};
  return look(path, sx) && S_ISREG(sx.stx_mode) &&
         makedev(sx.stx_dev_major, sx.stx_dev_minor) == st.st_dev && sx.stx_ino == st.st_ino;
}

bool read_stat(const std::string& pid, proc_stat& out) {
  std::string line;
  return read_text(("/proc/" + pid + "/stat").c_str(), line) && parse_proc_stat(line, out);
}

// "fuse2fs (pid 4711)".
std::string who(const std::string& pid) {
  proc_stat ps;
  if (!read_stat(pid, ps)) return "process " + pid;
  return ps.comm + " (pid " + pid + ")";
}

// Whether the process `pid` runs this program (same), or surely another
// one (!same): a process on its way out, or another user's, tells neither.
bool program_is(const std::string& pid, bool same) {
  struct stat a, b;
  return ::stat(("/proc/" + pid + "/exe").c_str(), &a) == 0 && ::stat("/proc/self/exe", &b) == 0 &&
         (a.st_dev == b.st_dev && a.st_ino == b.st_ino) == same;
}
bool same_program(const std::string& pid) { return program_is(pid, true); }

// A copy of this run: this program, started by the same parent. Its use
// of the file is the run's own.
bool sibling(const std::string& pid) {
  proc_stat ps;
  return read_stat(pid, ps) && ps.ppid == static_cast<std::uint64_t>(::getppid()) &&
         same_program(pid);
}

// A process other than this run's copies that has the file open.
struct opener {
  std::string pid;
  std::vector<std::string> fds;  // its descriptors on the file
};

bool is_pid(const std::string& name) {
  return !name.empty() && name.find_first_not_of("0123456789") == std::string::npos;
}

// The target of the link `path` (a /proc/PID/fd entry): "/dev/fuse",
// "pipe:[4711]".
std::string link_text(const std::string& path) {
  char buf[PATH_MAX];
  const ssize_t n = ::readlink(path.c_str(), buf, sizeof buf);
  return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The processes that have the regular file `st` is of open, found through
// their descriptors in /proc (of the processes this one may see): among
// `pids`, or all of them.
std::vector<opener> openers_of(const struct stat& st, const std::vector<std::string>* pids) {
  const std::string self = std::to_string(::getpid());
  std::vector<opener> out;
  for (const auto& pid : pids ? *pids : names_in("/proc")) {
    if (!is_pid(pid) || pid == self || sibling(pid)) continue;
    opener o{pid, {}};
    const std::string dir = "/proc/" + pid + "/fd/";
    for (const auto& fd : names_in(dir)) {
      // Pipes, sockets and the like are no files; their links do not start
      // with '/'.
      if (link_text(dir + fd).compare(0, 1, "/") == 0 && leads_to(dir + fd, st))
        o.fds.push_back(fd);
    }
    if (!o.fds.empty()) out.push_back(std::move(o));
  }
  return out;
}

// The processes that have /dev/fuse open: the programs that serve FUSE
// file systems, of every mount namespace. Looked for once, as every file
// to be written is asked of them; by the node's name first, so that only
// those descriptors are looked at (the node of another namespace's /dev
// may show under another folder).
const std::vector<std::string>& fuse_programs() {
  static const std::vector<std::string> found = [] {
    std::vector<std::string> out;
    const dev_t fuse = makedev(10, 229);
    for (const auto& pid : names_in("/proc")) {
      if (!is_pid(pid)) continue;
      const std::string dir = "/proc/" + pid + "/fd/";
      for (const auto& fd : names_in(dir)) {
        const std::string t = link_text(dir + fd);
        if (t.size() < 5 || t.compare(t.size() - 5, 5, "/fuse") != 0) continue;
        struct statx sx {};
        if (look(dir + fd, sx) && S_ISCHR(sx.stx_mode) &&
            makedev(sx.stx_rdev_major, sx.stx_rdev_minor) == fuse) {
          out.push_back(pid);
          break;
        }
      }
    }
    return out;
  }();
  return found;
}

// The kinds of lock /proc tells of.
bool is_record(const std::string& kind) { return kind == "POSIX" || kind == "OFDLCK"; }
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

// Whether another program holds a POSIX (fcntl) or OFD lock on any part
// of the file `fd` is open on (`st`: its fstat): an open file description
// of ours asks whether a write lock of all of it could be had. The system
// names a POSIX lock's process; an OFD lock's (QEMU's) is looked for among
// the processes that have the file open. The copies of a run take no such
// lock, but on file systems that make flock() of them (NFS) a copy's
// instant's wait for the file's flock looks like one from here: a lock
// whose holder is not seen is believed only once it has lasted.
bool locked(int fd, const struct stat& st, std::string& why) {
  for (pacer p;;) {
    struct flock fl {};
    fl.l_type = F_WRLCK;
    fl.l_whence = SEEK_SET;
    // A file system without record locks has none to find.
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0 || fl.l_type == F_UNLCK) return false;
    std::string pid;
    if (fl.l_pid > 0) {
      pid = std::to_string(fl.l_pid);
      if (!sibling(pid)) {
        why = "locked by " + who(pid);
        return true;
      }
    } else if (lock_holder(openers_of(st, nullptr), is_record, pid)) {
      why = "locked by " + who(pid);
      return true;
    }
    if (!p.again()) {
      why = "locked by another program (which the system does not name)";
      return true;
    }
  }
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

// Whether another program holds a lease of the file `st` is of (the
// path's, before it is opened): a read lease is broken by an open for
// writing, which tells its holder (Samba, for an oplock; the NFS server,
// for a delegation) to give it up and lets the open through once it has.
// The copies take none.
bool leased(const struct stat& st, std::string& why) {
  std::vector<lock_line> ls;
  if (!locks_of(st, is_lease, ls, why)) return true;
  if (ls.empty()) return false;
  const lock_line& l = ls.front();
  why = std::string(l.kind == "DELEG" ? "under an NFS delegation held by " : "under a lease held by ") +
        holder(l.pid) + ", which opening it for writing would break";
  return true;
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

// flocked(), asked first by a flock of the file's own for an instant (as
// the exclusive open of a block device is asked), so that the lock table is
// read only when something holds one. A reading of the table holds every
// lock of the system still, and the first after a pause waits for the
// kernel's grace period (20 to 40 ms here). `settled`: at the start
// moment, when every copy asks at once and their instants meet, the table
// is read only once the refusal has lasted; at setup it names a holder at
// once.
bool flocked_now(int fd, const struct stat& st, bool settled, std::string& why) {
  for (pacer p;;) {
    if (flock_free(fd)) return false;
    if (!settled || !p.again()) return flocked(st, why);
  }
}

// Whether the regular file `fd` is open on (`st`: its fstat) is in use
// other than as a loop device's backing: as swap, as the source of a
// mount, by a FUSE file system's program, or under another program's lock
// (a record lock or a flock).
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

// Whether the block device `fd` is open on (`fam`: its family) is in use;
// `out` says how, or `why` that it cannot be told.
bool in_use(int fd, const std::vector<member>& fam, finding& out, std::string& why) {
  if (tables_say(fam, out, why)) return true;
  const err e = exclusive(fd);
  if (e == 0) return false;
  out = {rel::self, fam.front().name, busy(err_text(e))};
  return true;
}

// What a loop device is attached to: a file, by its inode, or a block
// device, by its number.
struct backing {
  dev_t fs = 0;
  ino_t ino = 0;
  dev_t rdev = 0;  // the block device; 0 for a file
};

bool backing_of(int fd, backing& out) {
  struct loop_info64 li {};
  if (::ioctl(fd, LOOP_GET_STATUS64, &li) != 0) return false;
  out = {static_cast<dev_t>(li.lo_device), static_cast<ino_t>(li.lo_inode),
         static_cast<dev_t>(li.lo_rdevice)};
  return true;
}

// Opens the node of the block device `name` for a question, checked to be
// the device `no` that sysfs names, whatever else may be at that path; a
// dev of the guard's own, closed when it goes.
void open_node(const std::string& name, dev_t no, dev& out) {
  const int fd = ::open(("/dev/" + name).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return;
  dev d = own(fd);
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISBLK(st.st_mode) && st.st_rdev == no) out = std::move(d);
}

// What the loop device `name` (sysfs folder `sys`, device `no`) is
// attached to, asked of the device itself through its node, left open in
// `node`. The path sysfs gives is the backing file's in the mount
// namespace it was attached from: from here it may name another file, or
// none. It answers only where there is no node to ask.
bool backing_at(const std::string& name, const std::string& sys, dev_t no, backing& out,
                dev& node) {
  open_node(name, no, node);
  if (node.is_open()) return backing_of(fd_of(node), out);
  std::string path;
  if (!read_text((sys + "/loop/backing_file").c_str(), path)) return false;
  while (!path.empty() && path.back() == '\n') path.pop_back();
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return false;
  out = {st.st_dev, st.st_ino, S_ISBLK(st.st_mode) ? st.st_rdev : 0};
  return true;
}

// Whether the block device `no` (`fam`: its family), or one whose use is
// its own, is in use, asked through a handle of the guard's own; without
// a node to open, the tables alone answer. `why` is set to `lead`'s
// account of it.
bool other_in_use(dev_t no, const std::vector<member>& fam, dev& node,
                  const std::string& lead, std::string& why) {
  if (!node.is_open()) open_node(fam.front().name, no, node);
  finding f;
  std::string e;
  if (!(node.is_open() ? in_use(fd_of(node), fam, f, e) : tables_say(fam, f, e))) return false;
  why = e.empty() ? said_of(lead, f) : e;
  return true;
}

// The loop devices other than `self` attached to what `same` accepts, and
// whether one is in use: then `why` says which and how, after `lead`
// ("its backing file "). `seen` is set if there was any.
template <class F>
bool loops_in_use(dev_t self, F same, const std::string& lead, bool& seen, std::string& why) {
  for (const auto& name : names_in("/sys/block")) {
    const std::string sys = "/sys/block/" + name;
    dev_t no;
    if (!exists(sys + "/loop") || !read_devno(sys + "/dev", no) || no == self) continue;
    dev node;
    backing b;
    if (!backing_at(name, sys, no, b, node) || !same(b)) continue;
    seen = true;
    if (other_in_use(no, family_of(no), node, lead + "backs " + name, why)) return true;
  }
  return false;
}

}  // namespace

namespace {

// Whether a loop device whose data is that of `fd` (`st`: its fstat; `fam`:
// its family if it is a block device) is in use: one on the file, one on
// the block device or its family, or one sharing its backing if it is a
// loop device itself.
bool loops_say(int fd, const struct stat& st, const std::vector<member>& fam, bool& seen,
               std::string& why) {
  if (S_ISREG(st.st_mode)) {
    const auto same = [&](const backing& b) {
      return b.rdev == 0 && b.fs == st.st_dev && b.ino == st.st_ino;
    };
    return loops_in_use(0, same, "", seen, why);
  }
  // A partition answers for its whole disk, whose backing it shares.
  dev_t whole = st.st_rdev;
  for (const auto& m : fam)
    if (m.r == rel::whole) whole = m.no;
  // Loop devices built on it, or on a partition of it or its whole disk.
  const auto on_it = [&](const backing& b) { return b.rdev != 0 && find(fam, b.rdev); };
  if (loops_in_use(whole, on_it, "", seen, why)) return true;
  backing own;
  if (!backing_of(fd, own)) return false;
  if (own.rdev != 0) {
    // A loop device on a block device: that device's data is its own, and
    // it is asked again too.
    seen = true;
    const auto bfam = family_of(own.rdev);
    dev node;
    if (other_in_use(own.rdev, bfam, node, "its backing device " + bfam.front().name, why))
      return true;
    const auto same = [&](const backing& b) { return b.rdev == own.rdev; };
    return loops_in_use(whole, same, "its backing device ", seen, why);
  }
  const auto same = [&](const backing& b) {
    return b.rdev == 0 && b.fs == own.fs && b.ino == own.ino;
  };
  return loops_in_use(whole, same, "its backing file ", seen, why);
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
  finding f;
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
      finding f{rel::self, fam.front().name, busy(err_text(e))};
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
