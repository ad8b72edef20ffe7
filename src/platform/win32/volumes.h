// The volumes that lie on a whole disk. Through a disk's handle Windows
// refuses the writes that land in a mounted volume, after the writes before
// them went through, so the write guard asks before the first. Internal to
// the Windows files of the platform layer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dev.h"

namespace plat {

// The N of a whole disk's name, \\.\PhysicalDriveN (either slash, any
// case); false for any other name.
bool whole_disk(const char* path, std::uint32_t& n);

struct volume {
  std::string name;                  // its name, \\?\Volume{...}\ and all
  std::string paths;                 // where it is mounted: "D:\, E:\data\"; "" for none
  std::vector<std::uint32_t> disks;  // the disks its extents lie on
  bool mounted = false;
  err e = 0;  // why it could not be told whether it is mounted
};

// Which of the system's volumes `vs` refuses a write workload on disk `n`:
// the index of the first that lies on it in part and is mounted, or of
// which that could not be told, with `why` saying so; -1 if none does.
int disk_refusal(std::uint32_t n, const std::vector<volume>& vs, std::string& why);

// The system's volumes; whether one is mounted, and where, is asked only
// of those on disk `n`, as asking opens it for reading, which mounts its
// file system. An offline one is not mounted.
err list_volumes(std::uint32_t n, std::vector<volume>& out);

}  // namespace plat
