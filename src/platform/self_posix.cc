#include "platform/self.h"

#include <cerrno>
#include <ctime>
#include <unistd.h>

namespace plat {

std::int64_t self_id() { return ::getpid(); }

std::int64_t parent_id() { return ::getppid(); }

std::int64_t now_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_MONOTONIC, &ts);
  return std::int64_t{ts.tv_sec} * 1000000000 + ts.tv_nsec;
}

void sleep_until(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  // An absolute time, so a signal that cuts the sleep short costs nothing.
  while (::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

namespace {

char stop_path[4096];

}  // namespace

void remove_on_stop(const char* path) {
  std::size_t i = 0;
  if (path)
    for (; path[i] && i + 1 < sizeof stop_path; ++i) stop_path[i] = path[i];
  stop_path[i] = '\0';
}

}  // namespace plat
