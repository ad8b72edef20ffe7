#include "platform/interrupt.h"

#include <pthread.h>

#include <csignal>
#include <cstdlib>

namespace plat {

namespace {

volatile std::sig_atomic_t stop_signal = 0;

// A C name is one name in the whole program, whatever the namespace: not
// the worker's on_stop, which self_linux.cc defines.
extern "C" void note_stop(int sig) { stop_signal = sig; }

constexpr int stop_signals[] = {SIGINT, SIGTERM, SIGHUP};

}  // namespace

void catch_stop() {
  for (const int s : stop_signals) {
    struct sigaction sa {}, old{};
    ::sigaction(s, nullptr, &old);
    // What our parent had ignored stays ignored (a nohup).
    if (old.sa_handler == SIG_IGN) continue;
    sa.sa_handler = note_stop;
    sigemptyset(&sa.sa_mask);
    // No SA_RESTART: a read that waits for the driver returns, so that the
    // stop is seen.
    sa.sa_flags = 0;
    ::sigaction(s, &sa, nullptr);
  }
}

bool stopped() { return stop_signal != 0; }

void leave_stop_to_others() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s : stop_signals) sigaddset(&set, s);
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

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
