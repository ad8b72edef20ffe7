// A shim preloaded into a copy (LD_PRELOAD) that hands it a torn read, as
// a buffered read racing a write whose writer is held off the processor
// mid-copy does: the positioned read numbered TEAR_AT (from 1, counting
// only those of the file TEAR_PATH, an absolute path) comes back with a
// byte of its first sector changed, and so does every read of the same
// offset for TEAR_MS ms after it, as long as the writer is held; then the
// data is whole again.
#include <dlfcn.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

#include "shim.h"

namespace {

using pread_fn = ssize_t (*)(int, void*, size_t, off_t);

std::atomic<unsigned long> seen{0};
long long torn_at = -1;  // the offset torn, once it is
long long torn_until = 0;  // until then, on the monotonic clock (ms)

long long now_ms() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// True for a read to hand back torn.
bool tear(int fd, off_t off) {
  if (!shim::is_named(fd, "TEAR_PATH")) return false;
  if (++seen == shim::number("TEAR_AT")) {
    torn_at = off;
    torn_until = now_ms() + static_cast<long long>(shim::number("TEAR_MS"));
  }
  return off == torn_at && now_ms() < torn_until;
}

ssize_t pass(const char* name, int fd, void* buf, size_t len, off_t off) {
  static pread_fn next[2];
  const int i = std::strcmp(name, "pread") == 0 ? 0 : 1;
  if (!next[i]) next[i] = reinterpret_cast<pread_fn>(dlsym(RTLD_NEXT, name));
  const ssize_t n = next[i](fd, buf, len, off);
  // Past the stamp's head, where a half-copied sector differs.
  if (n > 100 && tear(fd, off)) static_cast<unsigned char*>(buf)[100] ^= 0x5a;
  return n;
}

}  // namespace

extern "C" {

ssize_t pread(int fd, void* buf, size_t len, off_t off) { return pass("pread", fd, buf, len, off); }

ssize_t pread64(int fd, void* buf, size_t len, off64_t off) {
  return pass("pread64", fd, buf, len, static_cast<off_t>(off));
}

}
