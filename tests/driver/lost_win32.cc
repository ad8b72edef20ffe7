#include "lost.h"

namespace unit {

// The null handle names no object: the wait fails with ERROR_INVALID_HANDLE.
plat::proc lost_proc() { return 0; }

}  // namespace unit
