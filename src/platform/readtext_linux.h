// Reading the small text files of /proc and /sys whole. Internal to the
// Linux files of the platform layer.
#pragma once

#include <string>

namespace plat {

// The whole of `path` into `out`; false (errno set) if it cannot be read.
bool read_text(const char* path, std::string& out);

}  // namespace plat
