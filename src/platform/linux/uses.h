// A use the write guard found of a device, and how it puts it in the
// line that refuses the device. Internal to the Linux guard.
#pragma once

#include <string>

namespace plat {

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

// A use only the kernel's exclusive open sees (`e`: the text of its error).
std::string busy(const std::string& e);

}  // namespace plat
