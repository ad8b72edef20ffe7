#include "platform/files.h"
#include "platform/posix/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

namespace plat {

namespace {

std::string cwd() {
  std::string s(PATH_MAX, '\0');
  if (!::getcwd(s.data(), s.size())) return ".";
  s.resize(std::strlen(s.c_str()));
  return s;
}

std::string real(const std::string& p) {
  char buf[PATH_MAX];
  return ::realpath(p.c_str(), buf) ? std::string(buf) : std::string();
}

// All of `n` bytes at `p` written to `fd`; false with errno.
bool write_all(int fd, const char* p, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, p, n);
    if (w < 0 && errno == EINTR) continue;
    if (w == 0) errno = EIO;
    if (w <= 0) return false;
    p += w;
    n -= static_cast<std::size_t>(w);
  }
  return true;
}

// Writes `text` into `fd`, new file `p`, and closes it; removes it again
// if it could not be written whole.
bool fill(int fd, const std::string& p, const std::string& text, std::string& why) {
  bool ok = write_all(fd, text.data(), text.size());
  if (!ok) why = std::strerror(errno);
  if (::close(fd) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(p.c_str());
  return ok;
}

bool copy(const std::string& from, const std::string& to, std::string& why) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st;
  if (in < 0 || ::fstat(in, &st) != 0) {
    why = std::strerror(errno);
    if (in >= 0) ::close(in);
    return false;
  }
  const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, st.st_mode & 07777);
  if (out < 0) {
    why = std::strerror(errno);
    ::close(in);
    return false;
  }
  char buf[65536];
  bool ok = true;
  for (;;) {
    const ssize_t n = ::read(in, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      ok = false;
      break;
    }
    if (!write_all(out, buf, static_cast<std::size_t>(n))) {
      ok = false;
      break;
    }
  }
  if (!ok) why = std::strerror(errno);
  ::close(in);
  if (::close(out) != 0 && ok) {
    why = std::strerror(errno);
    ok = false;
  }
  if (!ok) ::unlink(to.c_str());
  return ok;
}

}  // namespace

std::string absolute(const std::string& p) {
  if (!p.empty() && p[0] == '/') return p;
  std::string rest = p;
  while (rest.rfind("./", 0) == 0) rest.erase(0, rest.find_first_not_of('/', 1));
  return join(cwd(), rest.empty() || rest == "." ? "" : rest);
}

std::string join(const std::string& dir, const std::string& name) {
  if (name.empty()) return dir;
  return dir + (!dir.empty() && dir.back() == '/' ? "" : "/") + name;
}

std::string folder_of(const std::string& p) { return dir_of(absolute(p)); }

std::string program_dir(const char* argv0) {
  // Where the system says, else where argv[0] leads, as a shell finds it.
  const std::string self = real("/proc/self/exe");
  if (!self.empty()) return dir_of(self);
  const std::string a = argv0 ? argv0 : "";
  if (a.find('/') != std::string::npos) return dir_of(real(a).empty() ? absolute(a) : real(a));
  const std::string found = real(on_path(a));
  return found.empty() ? cwd() : dir_of(found);
}

std::string temp_dir() {
  const char* t = std::getenv("TMPDIR");
  return t && *t ? std::string(t) : std::string("/tmp");
}

bool is_file(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool is_dir(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool exists(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0;
}

namespace {

// What a file that is not a regular one is, in words.
const char* kind_of(mode_t m) {
  return S_ISFIFO(m) ? "a FIFO" : S_ISCHR(m) ? "a character device" : S_ISBLK(m) ? "a block device"
         : S_ISDIR(m) ? "a folder" : S_ISSOCK(m) ? "a socket" : "no regular file";
}

}  // namespace

bool read_regular(const std::string& p, const std::function<bool(std::string_view)>& each, std::string& kind,
                  std::string& why) {
  kind.clear();
  struct stat st;
  if (::stat(p.c_str(), &st) != 0) {
    why = std::strerror(errno);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    kind = kind_of(st.st_mode);
    return false;
  }
  // Never waiting on what took its place since: a FIFO opens at once, and
  // is told apart below.
  const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  bool ok = ::fstat(fd, &st) == 0;
  if (!ok) {
    why = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    kind = kind_of(st.st_mode);
    ok = false;
  }
  char buf[65536];
  while (ok) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      why = std::strerror(errno);
      ok = false;
    }
    if (n <= 0 || !each(std::string_view(buf, static_cast<std::size_t>(n)))) break;
  }
  ::close(fd);
  return ok;
}

bool make_dir(const std::string& p, bool& exists, std::string& why) {
  exists = false;
  if (::mkdir(p.c_str(), 0755) == 0) return true;
  exists = errno == EEXIST;
  why = std::strerror(errno);
  return false;
}

bool link_or_copy(const std::string& from, const std::string& to, std::string& why) {
  // The file a symbolic link names, not the link: its target may be
  // relative to where the link is.
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno == EEXIST || errno == ENOENT) {
    why = std::strerror(errno);
    return false;
  }
  return copy(from, to, why);
}

bool write_new(const std::string& p, const std::string& text, std::string& why) {
  const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  return fill(fd, p, text, why);
}

bool own_dir(const std::string& p) {
  struct stat st;
  return ::lstat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid();
}

bool write_temp(const std::string& dir, const std::string& stem, const std::string& text,
               std::string& path, std::string& why) {
  // mkostemp opens with O_CREAT|O_EXCL, mode 0600: a link planted at the
  // name is never followed.
  std::string name = join(dir, stem + "-XXXXXX");
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    why = "cannot make a file in " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!fill(fd, name, text, why)) {
    why = "cannot write " + name + ": " + why;
    return false;
  }
  path = name;
  return true;
}

bool remove_file(const std::string& p) { return ::unlink(p.c_str()) == 0 || errno == ENOENT; }

bool remove_tree(const std::string& p) {
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
  if (!S_ISDIR(st.st_mode)) return ::unlink(p.c_str()) == 0;
  std::vector<std::string> names;
  bool ok = list_dir(p, names);
  for (const std::string& n : names) ok = remove_tree(join(p, n)) && ok;
  return ::rmdir(p.c_str()) == 0 && ok;
}

out_file::~out_file() {
  if (fd_ >= 0) ::close(fd_);
}

bool out_file::open(const std::string& p, std::string& why) {
  // Opening a FIFO waits for its reader.
  int fd;
  do fd = ::open(p.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  if (fd_ >= 0) ::close(fd_);
  fd_ = fd;
  return true;
}

bool out_file::write(const std::string& text, bool if_empty, std::string& why) const {
  int r;
  do r = ::flock(fd_, LOCK_EX);
  while (r != 0 && errno == EINTR);
  if (r != 0) {
    why = std::string("cannot lock it: ") + std::strerror(errno);
    return false;
  }
  // A FIFO whose reader has gone fails the write, rather than end the
  // sweep by SIGPIPE, which would leave its folders behind.
  sigset_t pipe, old, pending;
  ::sigemptyset(&pipe);
  ::sigaddset(&pipe, SIGPIPE);
  ::pthread_sigmask(SIG_BLOCK, &pipe, &old);
  ::sigpending(&pending);
  const bool was_pending = ::sigismember(&pending, SIGPIPE) == 1;
  bool ok = true;
  struct stat st;
  if (if_empty && ::fstat(fd_, &st) != 0) {
    ok = false;
  } else if (!if_empty || st.st_size == 0) {
    ok = write_all(fd_, text.data(), text.size());
  }
  if (!ok) why = std::strerror(errno);
  if (!ok && errno == EPIPE && !was_pending) {
    const timespec now{0, 0};
    ::sigtimedwait(&pipe, nullptr, &now);
  }
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
  ::flock(fd_, LOCK_UN);
  return ok;
}

std::string on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t colon = path.find(':', pos);
    if (colon == std::string::npos) colon = path.size();
    // An empty entry is the working folder, as the shell reads it.
    std::string dir = path.substr(pos, colon - pos);
    if (dir.empty()) dir = ".";
    const std::string p = dir + "/" + name;
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0) return p;
    pos = colon + 1;
  }
  return "";
}

}  // namespace plat
