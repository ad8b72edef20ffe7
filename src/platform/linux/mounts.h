// What Linux's tables say of its devices, and how the write guard
// puts it. The tables: /proc/self/mountinfo (a mount a line, naming its
// device by number), /proc/swaps (a swap area a line, by path). Blanks and
// the like inside a field are written as octal escapes (\040).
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

// Where the guard found a use, seen from the device to be written.
enum class rel {
  self,
  partition,  // one of its partitions
  whole,      // the whole disk it is a partition of
};

// A use the guard found of a device of the family: which, and how.
struct device_use {
  rel r = rel::self;
  std::string name;  // the device the use is of, as the system names it: "loop3p1"
  std::string use;   // "mounted at /mnt/x", "in use as swap", "in use by md0", ...
};

// "mounted at /mnt/x", "its partition loop3p1 is mounted at /mnt/x", "its
// whole disk loop3 is in use as swap".
std::string said(const device_use& f);

// A use of another device the one to be written depends on, named in
// `lead` ("backs loop5", "its backing device loop3"): "backs loop5, which
// is mounted at /mnt/x", "its backing file backs loop5, whose partition
// loop5p1 is in use as swap".
std::string said_of(const std::string& lead, const device_use& f);

// The file system type of the mount of device `maj`:`min` in the text of
// /proc/self/mountinfo; "" if none is listed.
std::string mount_type(std::string_view mountinfo, unsigned maj, unsigned min);

// A use only the kernel's exclusive open sees (`e`: the text of its error).
std::string busy(const std::string& e);

}  // namespace plat
