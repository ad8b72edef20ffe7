// The system's cache of a device's pages, which a buffered run reads and
// writes through: dropped between the runs of a matrix, so that a read
// run after a write run asks the device rather than the pages the write
// left. Only for the sweep, on its own host's devices.
#pragma once

#include <string>

#include "platform/error.h"

namespace plat {

// Whether drop_cached drops anything here: Linux drops one file's or
// device's pages; Windows offers no way to for one file.
bool drops_cached();

// What the system caches of the file or block device `path`: its pages
// written to it first (what the runs before wrote, none of its own), then
// dropped, so that the next read of them asks the device. A missing path
// is no error (nothing of it is cached: the first run lays it out), nor
// one that is neither a file nor a block device (the worker refuses it).
// 0, or the system's error; where drops_cached() is false, 0 at once.
err drop_cached(const std::string& path);

}  // namespace plat
