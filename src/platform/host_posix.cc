#include "platform/host.h"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <ctime>

namespace plat {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

extern "C" void on_stop(int sig) { stop_signal = sig; }

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

std::string host_name() {
  char buf[256] = {};
  if (::gethostname(buf, sizeof buf - 1) != 0) return "localhost";
  return buf;
}

std::int64_t process_id() { return ::getpid(); }

std::int64_t wall_ns() {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

void catch_stop() {
  for (const int s : stop_signals) {
    struct sigaction sa {}, old{};
    ::sigaction(s, nullptr, &old);
    // What our parent had ignored stays ignored (a nohup).
    if (old.sa_handler == SIG_IGN) continue;
    sa.sa_handler = on_stop;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read that waits for the driver returns, so that the
    // stop is seen.
    sa.sa_flags = 0;
    ::sigaction(s, &sa, nullptr);
  }
}

bool stopped() { return stop_signal != 0; }

void end_stopped() {
  const int s = stop_signal ? stop_signal : SIGTERM;
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  ::sigaction(s, &sa, nullptr);
  ::raise(s);
  std::_Exit(128 + s);
}

}  // namespace plat
