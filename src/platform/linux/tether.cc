#include "platform/posix/tether.h"

#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace plat {

int tether(pid_t parent) {
  // SIGKILL, which the program cannot have ignored: ignored signals stay
  // ignored across exec, and the sweep's own parent may have ignored any.
  if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0) return errno;
  // A parent that ended before the request sends nothing: the child has
  // been handed to another one by then.
  return ::getppid() == parent ? 0 : ESRCH;
}

}  // namespace plat
