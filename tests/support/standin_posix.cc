#include <csignal>
#include <ctime>
#include <unistd.h>

#include "standin.h"

namespace standin {

bool signals_default() {
  sigset_t mask;
  if (::sigprocmask(SIG_BLOCK, nullptr, &mask) != 0) return false;
  for (int s = 1; s < NSIG; ++s) {
    if (sigismember(&mask, s) == 1) return false;
    // Handlers never survive exec; only an ignored signal is inherited.
    struct sigaction sa {};
    if (::sigaction(s, nullptr, &sa) == 0 && sa.sa_handler == SIG_IGN) return false;
  }
  return true;
}

void stall_driver(int ms) {
  const pid_t driver = ::getppid();
  ::kill(driver, SIGSTOP);
  timespec t{ms / 1000, (ms % 1000) * 1000000L};
  while (::nanosleep(&t, &t) != 0) {
  }
  ::kill(driver, SIGCONT);
}

}  // namespace standin
