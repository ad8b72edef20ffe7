#include "platform/board.h"
#include "platform/linux/board.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

char board_path[256];

namespace {

using cell = std::atomic<std::int64_t>;
static_assert(cell::is_always_lock_free, "a board shared between processes needs lock-free atomics");

constexpr const char* prefix = "plomet-start-";

// What tells the PID namespace whose process ids this process's /proc
// shows from every other that is there at once: the inode of this
// process's own namespace, and how many levels up from it that /proc's
// is ("4026531836", or "4026532201.1" where /proc is of the parent's
// namespace: a PID namespace made without a /proc of its own); "" if it
// cannot be told. Copies of one run share it, and /dev/shm may be shared
// between namespaces (containers with the host's IPC, CI sandboxes).
std::string pid_space() {
  struct stat ns {};
  std::string status;
  if (::stat("/proc/self/ns/pid", &ns) != 0 || !read_text("/proc/self/status", status)) return "";
  const std::size_t levels = pid_levels(status);
  std::string out = std::to_string(ns.st_ino);
  if (levels > 1) out += "." + std::to_string(levels - 1);
  return out;
}

// Whether `run` ("<pid>-<start ticks>-<namespace>") names a driver of the
// namespace `space` (pid_space()) that is gone: no process of that id, or
// one that started at another time. Any other name (another namespace's,
// whose drivers this one cannot see, or no driver's) is kept.
bool run_gone(const std::string& run, const std::string& space) {
  const std::size_t dash = run.find('-'), last = run.rfind('-');
  if (dash == 0 || last == dash || last == std::string::npos ||
      run.find_first_not_of("0123456789") != dash ||
      run.find_first_not_of("0123456789", dash + 1) != last || run.substr(last + 1) != space)
    return false;
  std::string line;
  proc_stat st;
  if (!read_text(("/proc/" + run.substr(0, dash) + "/stat").c_str(), line)) return errno == ENOENT;
  return parse_proc_stat(line, st) &&
         std::to_string(st.start_ticks) != run.substr(dash + 1, last - dash - 1);
}

// The boards of this user whose driver has gone: left by runs whose
// copies were all killed outright (SIGKILL) during their wait. Swept by
// the copy that makes a new board, so that none outlives the next run of
// its namespace.
void sweep_gone(const std::string& folder, const std::string& space) {
  const std::string pre = prefix;
  for (const std::string& name : names_in(folder)) {
    if (name.compare(0, pre.size(), pre) != 0) continue;
    const std::string path = folder + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (run_gone(name.substr(pre.size()), space)) ::unlink(path.c_str());
  }
}

// The file made exclusively (`made` set), or one that is there taken only
// if it is this user's own and nobody else could have written it.
int open_board(const char* path, bool& made) {
  int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  made = fd >= 0;
  if (fd >= 0 || errno != EEXIST) return fd;
  fd = ::open(path, O_RDWR | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
      (st.st_mode & 077) != 0 || st.st_nlink != 1 || st.st_size > static_cast<off_t>(sizeof(cell))) {
    ::close(fd);
    return -1;
  }
  return fd;
}

void set_board_path(const std::string& p) {
  for (std::size_t i = 0; i < p.size(); ++i) board_path[i] = p[i];
  board_path[p.size()] = '\0';
}

}  // namespace

start_board::~start_board() {
  if (slot_) ::munmap(slot_, sizeof(cell));
}

std::string start_board::tell(const std::string& run, std::int64_t own_ns) {
  if (run.empty() || slot_ || own_ns <= 0) return "";
  const std::string space = pid_space();
  if (space.empty()) return "";
  // Named once it is this copy's to remove.
  const std::string path = folder_ + prefix + run + "-" + space;
  if (path.size() >= sizeof board_path) return "";
  bool made = false;
  const int fd = open_board(path.c_str(), made);
  if (fd < 0) return "";
  if (made) sweep_gone(folder_, space);
  // Whoever comes first gives it its 8 bytes, zeros: told by nobody. A
  // file of that size already keeps what it holds. Its page is taken
  // now: on a full tmpfs the first touch of a page it could not give
  // would kill the copy (SIGBUS).
  err e = ::posix_fallocate(fd, 0, sizeof(cell));
  void* m = MAP_FAILED;
  if (e == 0 && (m = ::mmap(nullptr, sizeof(cell), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)) ==
                    MAP_FAILED)
    e = errno;
  ::close(fd);
  if (m == MAP_FAILED) {
    // The name stays until the maker's wait is over, so that the copies
    // after it find it and fall back without a word; the maker says it.
    if (!made) return "";
    path_ = path;
    set_board_path(path_);
    std::string where = folder_;
    if (where.size() > 1 && where.back() == '/') where.pop_back();
    return "the start board in " + where + " cannot have its page (" + err_text(e) +
           "): the copies count from the driver's first copy's start in clock ticks, up to 10 "
           "ms late";
  }
  slot_ = m;
  path_ = path;
  set_board_path(path_);
  cell& c = *static_cast<cell*>(slot_);
  std::int64_t v = c.load();
  while ((v == 0 || own_ns < v) && !c.compare_exchange_weak(v, own_ns)) {
  }
  return "";
}

std::int64_t start_board::earliest() const {
  return slot_ ? static_cast<const cell*>(slot_)->load() : 0;
}

void start_board::unname() {
  if (path_.empty()) return;
  board_path[0] = '\0';
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace plat
