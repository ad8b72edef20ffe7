// The block devices under a run and their own counts of what they did, so
// that the sweep can put the device's view beside the copies': the
// requests that reached it, merged, its time busy and its queue. Only
// asks: it reads the system's tables, never a device.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plat {

// A block device's counters since the system began, as the kernel keeps
// them (requests completed, merged into others, 512-byte sectors, ms
// spent on them; ms it had any request in flight; ms weighted by the
// requests in flight).
struct disk_counts {
  std::uint64_t reads = 0, read_merges = 0, read_sectors = 0, read_ms = 0;
  std::uint64_t writes = 0, write_merges = 0, write_sectors = 0, write_ms = 0;
  std::uint64_t busy_ms = 0, queue_ms = 0;
};

// The whole block devices whose counters tell what the I/O to `path` did,
// the one it reaches first foremost: the device itself (a partition's
// whole disk), then below it every member of an md or dm device and the
// device holding a loop device's backing file, and for a file the device
// of its file system, and so on down. None where there is no block layer
// below (tmpfs, FUSE, NFS), and none on Windows for now. A file not yet
// made is of its folder's file system.
std::vector<std::string> disks_under(const std::string& path);

// The counters of the device `name` ("sda", "md0") now; false where the
// system does not tell them.
bool disk_counts_of(const std::string& name, disk_counts& out);

}  // namespace plat
