#include "platform/board.h"
#include "platform/linux/board.h"

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plat {

char board_path[256];

namespace {

using cell = std::atomic<std::int64_t>;
static_assert(cell::is_always_lock_free, "a board shared between processes needs lock-free atomics");

// The file made exclusively, or one that is there taken only if it is
// this user's own and nobody else could have written it.
int open_board(const char* path) {
  int fd = ::open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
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

}  // namespace

start_board::~start_board() {
  if (slot_) ::munmap(slot_, sizeof(cell));
}

void start_board::tell(const std::string& run, std::int64_t own_ns) {
  if (run.empty() || slot_ || own_ns <= 0) return;
  path_ = "/dev/shm/plomet-start-" + run;
  if (path_.size() >= sizeof board_path) return;
  const int fd = open_board(path_.c_str());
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
