// A shim preloaded into a copy (LD_PRELOAD) that makes its device slow:
// every SLOW_EVERY-th positioned read or write (every one where it is not
// set) of the file SLOW_PATH (an absolute path) waits SLOW_US us first.
#include <dlfcn.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>

#include "worker/shim.h"

namespace {

using read_fn = ssize_t (*)(int, void*, size_t, off_t);
using write_fn = ssize_t (*)(int, const void*, size_t, off_t);

std::atomic<unsigned long> seen{0};

void wait_on(int fd) {
  if (!shim::is_named(fd, "SLOW_PATH")) return;
  const unsigned long every = shim::number("SLOW_EVERY");
  if (every > 1 && ++seen % every != 0) return;
  const unsigned long us = shim::number("SLOW_US");
  timespec t{static_cast<time_t>(us / 1000000), static_cast<long>(us % 1000000) * 1000};
  while (nanosleep(&t, &t) != 0) {
  }
}

template <class F>
F next(const char* name) {
  return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buf, size_t len, off_t off) {
  static const read_fn f = next<read_fn>("pread");
  wait_on(fd);
  return f(fd, buf, len, off);
}

ssize_t pread64(int fd, void* buf, size_t len, off64_t off) {
  static const read_fn f = next<read_fn>("pread64");
  wait_on(fd);
  return f(fd, buf, len, static_cast<off_t>(off));
}

ssize_t pwrite(int fd, const void* buf, size_t len, off_t off) {
  static const write_fn f = next<write_fn>("pwrite");
  wait_on(fd);
  return f(fd, buf, len, off);
}

ssize_t pwrite64(int fd, const void* buf, size_t len, off64_t off) {
  static const write_fn f = next<write_fn>("pwrite64");
  wait_on(fd);
  return f(fd, buf, len, static_cast<off_t>(off));
}
}
