#include "platform/board.h"
#include "platform/linux/board.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

char board_path[256];

namespace {

using cell = std::atomic<std::int64_t>;
static_assert(cell::is_always_lock_free, "a board shared between processes needs lock-free atomics");

constexpr const char* prefix = "plomet-start-";

// Whether `run` ("<pid>-<start ticks>") names a process that is gone:
// none of that id, or one that started at another time. Any other name is
// no driver's, and kept.
bool run_gone(const std::string& run) {
  const std::size_t dash = run.find('-');
  if (dash == 0 || dash == std::string::npos ||
      run.find_first_not_of("0123456789") != dash)
    return false;
  std::string line;
  proc_stat st;
  if (!read_text(("/proc/" + run.substr(0, dash) + "/stat").c_str(), line)) return true;
  return parse_proc_stat(line, st) && std::to_string(st.start_ticks) != run.substr(dash + 1);
}

// The boards of this user whose driver has gone: left by runs whose
// copies were all killed outright (SIGKILL) during their wait. Swept by
// the copy that makes a new board, so that none outlives the next run.
void sweep_gone(const std::string& folder) {
  const std::string pre = prefix;
  for (const std::string& name : names_in(folder)) {
    if (name.compare(0, pre.size(), pre) != 0) continue;
    const std::string path = folder + name;
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid())
      continue;
    if (run_gone(name.substr(pre.size()))) ::unlink(path.c_str());
  }
}

// The file made exclusively, or one that is there taken only if it is
// this user's own and nobody else could have written it.
int open_board(const char* path, const std::string& folder) {
  int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd >= 0) {
    sweep_gone(folder);
    return fd;
  }
  if (errno != EEXIST) return fd;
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

}  // namespace

start_board::~start_board() {
  if (slot_) ::munmap(slot_, sizeof(cell));
}

void start_board::tell(const std::string& run, std::int64_t own_ns) {
  if (run.empty() || slot_ || own_ns <= 0) return;
  path_ = folder_ + prefix + run;
  if (path_.size() >= sizeof board_path) return;
  const int fd = open_board(path_.c_str(), folder_);
  if (fd < 0) return;
  // Whoever comes first gives it its 8 bytes, zeros: told by nobody. A
  // file of that size already keeps what it holds.
  void* m = ::ftruncate(fd, sizeof(cell)) == 0
                ? ::mmap(nullptr, sizeof(cell), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0)
                : MAP_FAILED;
  ::close(fd);
  if (m == MAP_FAILED) return;
  slot_ = m;
  for (std::size_t i = 0; i < path_.size(); ++i) board_path[i] = path_[i];
  board_path[path_.size()] = '\0';
  cell& c = *static_cast<cell*>(slot_);
  std::int64_t v = c.load();
  while ((v == 0 || own_ns < v) && !c.compare_exchange_weak(v, own_ns)) {
  }
}

std::int64_t start_board::earliest() const {
  return slot_ ? static_cast<const cell*>(slot_)->load() : 0;
}

void start_board::unname() {
  if (path_.empty() || !slot_) return;
  board_path[0] = '\0';
  ::unlink(path_.c_str());
  path_.clear();
}

}  // namespace plat
