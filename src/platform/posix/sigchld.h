// SIGCHLD back at its default, so that a wait sees how a child ended: a
// SIGCHLD that our parent left ignored would have the kernel reap our
// children before any wait could. Internal to the POSIX files of the
// platform layer.
#pragma once

#include <csignal>

namespace plat {

inline void default_sigchld() {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  ::sigaction(SIGCHLD, &sa, nullptr);
}

}  // namespace plat
