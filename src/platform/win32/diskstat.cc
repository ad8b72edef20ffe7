// Windows keeps a disk's counters behind its performance counters, not
// read here yet: no device counters.
#include "platform/diskstat.h"

namespace plat {

std::vector<std::string> disks_under(const std::string&) { return {}; }

bool disk_counts_of(const std::string&, disk_counts&) { return false; }

}  // namespace plat
