#include "platform/linux/blockuse.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/mounts.h"
#include "platform/linux/pacer.h"
#include "platform/posix/readtext.h"

namespace plat {

bool tables_say(const std::vector<member>& fam, device_use& out, std::string& why) {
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

bool in_use(int fd, const std::vector<member>& fam, device_use& out, std::string& why) {
  if (tables_say(fam, out, why)) return true;
  const err e = exclusive(fd);
  if (e == 0) return false;
  out = {rel::self, fam.front().name, busy(err_text(e))};
  return true;
}

}  // namespace plat
