// A shim preloaded into a copy (LD_PRELOAD) that loses writes: the
// positioned writes numbered LOSE_FROM to LOSE_FROM + LOSE_COUNT - 1 (from
// 1, counting only those to the file LOSE_PATH, an absolute path) are
// acknowledged whole and never done, as a device that drops writes does.
#include <dlfcn.h>
#include <limits.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using pwrite_fn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<unsigned long> seen{0};

unsigned long number(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::strtoul(v, nullptr, 10) : 0;
}

// True for a write to lose.
bool lose(int fd) {
  const char* path = std::getenv("LOSE_PATH");
  if (!path) return false;
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  if (std::strcmp(target, path) != 0) return false;
  const unsigned long k = ++seen;
  const unsigned long from = number("LOSE_FROM"), count = number("LOSE_COUNT");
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
