// Reading the small text files of /proc and /sys whole, and the names in
// a folder, as files.h's read_file and list_dir do for the sweep.
// Internal to the POSIX and Linux files of the platform layer.
#pragma once

#include <string>
#include <vector>

namespace plat {

// The whole of `path` into `out`; false (errno set) if it cannot be read.
bool read_text(const char* path, std::string& out);

// The names in the folder `path`, but "." and "..", sorted; none if it
// cannot be read.
std::vector<std::string> names_in(const std::string& path);

}  // namespace plat
