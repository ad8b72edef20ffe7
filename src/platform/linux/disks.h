// The block devices under a device and their counters, of a sysfs tree at
// `sys` ("/sys"; a test's own tree). Internal to the Linux platform files.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/diskstat.h"

namespace plat {

// The whole devices under the block device `no`, foremost the one it is
// (a partition's disk), then its md/dm members and loop backing files'
// devices, each once; none if sysfs has no folder for it.
std::vector<std::string> disks_of(const std::string& sys, dev_t no);

// A block device's "stat" file: its first eleven numbers; false if it is
// not one.
bool parse_disk_stat(std::string_view text, disk_counts& out);

}  // namespace plat
