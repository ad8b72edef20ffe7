// What Linux's tables say of its devices: /proc/self/mountinfo (a mount a
// line, naming its device by number), /proc/swaps (a swap area a line, by
// path). Blanks and the like inside a field are written as octal escapes
// (\040).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

struct mount_entry {
  std::string source;  // "/dev/sda1", "tmpfs", ...
  std::string target;  // the mount point
};

// The first two fields of each line of `text` (/proc/swaps and the like);
// lines with fewer than two fields are passed over.
std::vector<mount_entry> parse_mounts(std::string_view text);

struct mountinfo_entry {
  std::uint32_t major = 0, minor = 0;  // the device of the mounted file system
  std::string target;                  // the mount point
  std::string type;                    // the file system: "ext4", "devtmpfs", ...
  std::string source;                  // what the mount was given: "/dev/root", ...
};

// "8:17", as mountinfo and sysfs write a device number, into its two
// numbers.
bool parse_devno(std::string_view f, std::uint32_t& major, std::uint32_t& minor);

// The entries of /proc/self/mountinfo's text. A line without the device
// number, the mount point and the separator " - " is passed over.
std::vector<mountinfo_entry> parse_mountinfo(std::string_view text);

// The file system type of the mount of device `maj`:`min` in the text of
// /proc/self/mountinfo; "" if none is listed.
std::string mount_type(std::string_view mountinfo, unsigned maj, unsigned min);

}  // namespace plat
