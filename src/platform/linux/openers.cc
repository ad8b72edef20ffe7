#include "platform/linux/openers.h"

#include <fcntl.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <cstdint>

#include "platform/posix/readtext.h"

namespace plat {

namespace {

bool same_program(const std::string& pid) { return program_is(pid, true); }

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

}  // namespace

bool look(const std::string& path, struct statx& sx) {
  return ::statx(AT_FDCWD, path.c_str(), AT_STATX_DONT_SYNC, STATX_TYPE | STATX_INO, &sx) == 0;
}

bool leads_to(const std::string& path, const struct stat& st) {
  struct statx sx {};
  return look(path, sx) && S_ISREG(sx.stx_mode) &&
         makedev(sx.stx_dev_major, sx.stx_dev_minor) == st.st_dev && sx.stx_ino == st.st_ino;
}

bool read_stat(const std::string& pid, proc_stat& out) {
  std::string line;
  return read_text(("/proc/" + pid + "/stat").c_str(), line) && parse_proc_stat(line, out);
}

std::string who(const std::string& pid) {
  proc_stat ps;
  if (!read_stat(pid, ps)) return "process " + pid;
  return ps.comm + " (pid " + pid + ")";
}

bool program_is(const std::string& pid, bool same) {
  struct stat a, b;
  return ::stat(("/proc/" + pid + "/exe").c_str(), &a) == 0 && ::stat("/proc/self/exe", &b) == 0 &&
         (a.st_dev == b.st_dev && a.st_ino == b.st_ino) == same;
}

bool sibling(const std::string& pid) {
  proc_stat ps;
  return read_stat(pid, ps) && ps.ppid == static_cast<std::uint64_t>(::getppid()) &&
         same_program(pid);
}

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

// By the node's name first, so that only those descriptors are looked at
// (the node of another namespace's /dev may show under another folder).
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

}  // namespace plat
