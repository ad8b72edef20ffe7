// Whether a block device is in use, as the kernel knows best: an exclusive
// open (O_EXCL, without O_CREAT) fails with EBUSY while it is mounted in
// any mount namespace, is swap, an external journal, a RAID or device
// mapper member, or is claimed by any program, and for a partition while
// its whole disk is. The tables (mountinfo, swaps, sysfs) come first only
// to name the use. Internal to the Linux guard.
#pragma once

#include <string>
#include <vector>

#include "platform/error.h"
#include "platform/linux/family.h"
#include "platform/linux/uses.h"

namespace plat {

// What the system's tables say of the family: a mount (by device number,
// so a mount made through a node that has gone still counts), swap (by
// the path /proc/swaps gives), or a holder in sysfs (RAID, device mapper).
// True with `why` set instead of `out` when the mount table is unreadable:
// then nothing can be told, and nothing is written.
bool tables_say(const std::vector<member>& fam, device_use& out, std::string& why);

// Whether the kernel grants an exclusive open of the block device `fd` is
// open on: 0, or the error (EBUSY: in use). Sibling copies probe at the
// same moment and hold the claim for an instant each, so a refusal is
// believed only once it has lasted.
err exclusive(int fd);

// Whether the block device `fd` is open on (`fam`: its family) is in use;
// `out` says how, or `why` that it cannot be told.
bool in_use(int fd, const std::vector<member>& fam, device_use& out, std::string& why);

}  // namespace plat
