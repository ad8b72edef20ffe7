// The guard that keeps a write workload off a device or file that something
// else is using: a mounted file system, swap, RAID and the like, another
// program, or a loop device built on the file.
#pragma once

#include <string>

#include "platform/dev.h"

namespace plat {

// What may_write() saw that is to be asked of again before the first
// write.
struct watch {
  // Loop devices whose data is the device's own (built on it, on its
  // backing, or on the file) were attached.
  bool loops = false;
};

// Asked of `path` before it is opened for writing, which the kernel may
// refuse without naming a cause (Linux refuses a disk some of whose
// partitions are mounted), and which breaks another program's lease of a
// file (Linux): whether the device there may be written, as may_write()
// tells of it, and whether the file there is under no lease. True for
// what is neither, and where the system asks only of an open handle
// (Windows): may_write() asks after the open.
bool may_open(const char* path, watch& w, std::string& why);

// Whether the workload may write to `d`, opened for writing. If not, `why`
// says what uses it, e.g. "mounted at /mnt/data", "is read-only". Many
// copies may ask at once: copies asking at the same moment never refuse
// each other.
bool may_write(const dev& d, watch& w, std::string& why);

// Asked again of a device may_write() allowed, just before the first
// write: whether it is still not in use. Where the guard's claim lasts as
// long as the handle (a locked Windows volume) this is always true, but for
// the volumes on a whole Windows disk, which are asked again. Every
// copy of a run asks at the same moment, so this asks only what can have
// changed cheaply: the device itself, and the loop devices of `w` if any.
bool still_free(const dev& d, const watch& w, std::string& why);

}  // namespace plat
