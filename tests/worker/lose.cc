// A shim preloaded into a copy (LD_PRELOAD) that loses writes: the
// positioned writes numbered LOSE_FROM to LOSE_FROM + LOSE_COUNT - 1 (from
// 1, counting only those to the file LOSE_PATH, an absolute path) are
// acknowledged whole and never done, as a device that drops writes does.
#include <dlfcn.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "shim.h"

namespace {

using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<unsigned long> seen{0};

// True for a write to lose.
bool lose(int fd) {
  if (!shim::is_named(fd, "LOSE_PATH")) return false;
  const unsigned long k = ++seen;
  const unsigned long from = shim::number("LOSE_FROM"), count = shim::number("LOSE_COUNT");
  return k >= from && k - from < count;
}

ssize_t pass(const char* name, int fd, const void* buf, size_t len, off_t off) {
  static pwrite_fn next[2];
  const int i = std::strcmp(name, "pwrite") == 0 ? 0 : 1;
  if (!next[i]) next[i] = reinterpret_cast<pwrite_fn>(dlsym(RTLD_NEXT, name));
  return next[i](fd, buf, len, off);
}

}  // namespace

extern "C" {

ssize_t pwrite(int fd, const void* buf, size_t len, off_t off) {
  if (lose(fd)) return static_cast<ssize_t>(len);
  return pass("pwrite", fd, buf, len, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t len, off64_t off) {
  if (lose(fd)) return static_cast<ssize_t>(len);
  return pass("pwrite64", fd, buf, len, static_cast<off_t>(off));
}

}
