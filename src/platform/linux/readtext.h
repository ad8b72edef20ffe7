// Reading the small text files of /proc and /sys whole, and the names in
// a folder. Internal to the Linux files of the platform layer.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The whole of `path` into `out`; false (errno set) if it cannot be read.
bool read_text(const char* path, std::string& out);

// The names in the folder `path`, but "." and ".."; none if it cannot be
// read.
std::vector<std::string> names_in(const std::string& path);

}  // namespace plat
