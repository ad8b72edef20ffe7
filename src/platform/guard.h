// The guard that keeps a write workload off a device or file that something
// else is using: a mounted file system, swap, RAID and the like, another
// program, or a loop device built on the file.
#pragma once

#include <string>

#include "platform/dev.h"

namespace plat {

// Whether the workload may write to `d`, opened for writing. If not, `why`
// says what uses it, e.g. "mounted at /mnt/data", "is read-only". Many
// copies may ask at once: copies asking at the same moment never refuse
// each other.
bool may_write(const dev& d, std::string& why);

// Asked again of a device may_write() allowed, just before the first
// write: whether it is still not in use. Where the guard's claim lasts as
// long as the handle (a locked Windows volume) this is always true.
bool still_free(const dev& d, std::string& why);

}  // namespace plat
