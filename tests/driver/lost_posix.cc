#include <unistd.h>

#include "lost.h"

namespace unit {

// A process is never its own child: waitpid() fails with ECHILD.
plat::proc lost_proc() { return ::getpid(); }

}  // namespace unit
