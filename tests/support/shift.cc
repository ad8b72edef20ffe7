// A shim preloaded into every process of a host (LD_PRELOAD) that sets
// its wall clock SHIFT_NS ns (signed) apart from the machine's, as a
// host whose clock is off: CLOCK_REALTIME and what is read from it. The
// steady clocks are left as they are.
#include <dlfcn.h>
#include <sys/time.h>
#include <time.h>

#include <cstdint>
#include <cstdlib>

namespace {

using gettime_fn = int (*)(clockid_t, timespec*);

std::int64_t shift_ns() {
  const char* v = std::getenv("SHIFT_NS");
  return v ? std::strtoll(v, nullptr, 10) : 0;
}

int real_gettime(clockid_t c, timespec* ts) {
  static gettime_fn next;
  if (!next) next = reinterpret_cast<gettime_fn>(dlsym(RTLD_NEXT, "clock_gettime"));
  return next(c, ts);
}

void shift(timespec* ts) {
  const std::int64_t ns =
      std::int64_t{ts->tv_sec} * 1000000000 + ts->tv_nsec + shift_ns();
  std::int64_t sec = ns / 1000000000, rest = ns % 1000000000;
  if (rest < 0) {
    rest += 1000000000;
    --sec;
  }
  ts->tv_sec = static_cast<time_t>(sec);
  ts->tv_nsec = static_cast<long>(rest);
}

}  // namespace

extern "C" {

int clock_gettime(clockid_t c, timespec* ts) {
  const int r = real_gettime(c, ts);
  if (r == 0 && (c == CLOCK_REALTIME || c == CLOCK_REALTIME_COARSE)) shift(ts);
  return r;
}

int gettimeofday(struct timeval* tv, void*) {
  timespec ts{};
  const int r = clock_gettime(CLOCK_REALTIME, &ts);
  if (r == 0) {
    tv->tv_sec = ts.tv_sec;
    tv->tv_usec = ts.tv_nsec / 1000;
  }
  return r;
}

time_t time(time_t* t) {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  if (t) *t = ts.tv_sec;
  return ts.tv_sec;
}

}
