#include "platform/linux/loops.h"

#include <fcntl.h>
#include <linux/loop.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "platform/linux/blockuse.h"
#include "platform/linux/native.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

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
  device_use f;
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
  backing its;
  if (!backing_of(fd, its)) return false;
  if (its.rdev != 0) {
    // A loop device on a block device: that device's data is its own, and
    // it is asked again too.
    seen = true;
    const auto bfam = family_of(its.rdev);
    dev node;
    if (other_in_use(its.rdev, bfam, node, "its backing device " + bfam.front().name, why))
      return true;
    const auto same = [&](const backing& b) { return b.rdev == its.rdev; };
    return loops_in_use(whole, same, "its backing device ", seen, why);
  }
  const auto same = [&](const backing& b) {
    return b.rdev == 0 && b.fs == its.fs && b.ino == its.ino;
  };
  return loops_in_use(whole, same, "its backing file ", seen, why);
}

}  // namespace plat
