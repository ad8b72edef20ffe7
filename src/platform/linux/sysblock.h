// A block device's folder in sysfs, which the guard and what the sweep
// says of a device both look in. Internal to the Linux platform files.
#pragma once

#include <sys/types.h>

#include <string>

namespace plat {

// The block device `no`'s folder in sysfs, "/sys/devices/.../block/sda/sda1";
// "" if it has none (a file system of no device: tmpfs, overlay, btrfs's).
std::string sys_dir(dev_t no);
// The same in the sysfs tree at `sys` ("/sys"; a test's own).
std::string sys_dir(const std::string& sys, dev_t no);

// The link of /sys/dev/block that leads there, "/sys/dev/block/8:1".
std::string sys_link(dev_t no);

}  // namespace plat
