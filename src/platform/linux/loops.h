// The loop devices whose data is a device's or a file's own: built on it,
// on its family or on its backing. Internal to the Linux guard.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/linux/family.h"

namespace plat {

// Whether a loop device whose data is that of `fd` (`st`: its fstat; `fam`:
// its family if it is a block device) is in use: one on the file, one on
// the block device or its family, or one sharing its backing if it is a
// loop device itself. `seen` is set if there was any such loop device.
bool loops_say(int fd, const struct stat& st, const std::vector<member>& fam, bool& seen,
               std::string& why);

}  // namespace plat
