// The mount table of a POSIX system (/proc/self/mounts, or the lines of
// `mount`'s own table): one mount a line, fields separated by blanks, with
// blanks and the like inside a field written as octal escapes (\040).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct mount_entry {
  std::string source;  // "/dev/sda1", "tmpfs", ...
  std::string target;  // the mount point
};

// The entries of `text`; lines with fewer than two fields are passed over.
std::vector<mount_entry> parse_mounts(std::string_view text);

}  // namespace plat
