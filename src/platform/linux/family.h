// A block device's family as sysfs tells it: the device, its partitions
// and, for a partition, its whole disk. Internal to the Linux guard.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/linux/uses.h"

namespace plat {

// "8:1\n" from a sysfs "dev" file.
bool read_devno(const std::string& path, dev_t& out);

bool exists(const std::string& path);

// One block device of a family, with its folder in sysfs.
struct member {
  dev_t no;
  rel r;
  std::string name;  // "loop3p1"
  std::string sys;   // "/sys/devices/virtual/block/loop3/loop3p1"
};

// The device, its partitions and, if it is a partition, its whole disk:
// the devices whose use puts the device's data at stake.
std::vector<member> family_of(dev_t no);

// The member of `fam` that is the device `no`; null if none is.
const member* find(const std::vector<member>& fam, dev_t no);

}  // namespace plat
