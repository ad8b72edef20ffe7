// What a sweep's JSON lines say of where a run was made: the system, its
// processors and the devices, as the system tells them. Only asks: it
// reads the system's own tables (and on Windows a device's properties),
// never a device's data, and opens none for writing.
#pragma once

#include <cstdint>
#include <string>

namespace plat {

struct system_about {
  std::string os;   // the kernel or system and its version, "Linux 6.1.0-18-amd64 x86_64"; "" not known
  std::string cpu;  // the processor's model; "" not known
  int cpus = 0;     // processors online; 0 not known
};
system_about about_system();

struct device_about {
  enum class what { unknown, block, file } is = what::unknown;
  std::int64_t size = -1;  // bytes, of the device or the file; -1 not known
  // The block device the numbers below are of: the device itself, or the
  // file system's that holds the file ("sda1", "C:"); "" not known.
  std::string device;
  std::int64_t logical = 0, physical = 0;  // block sizes in bytes; 0 not known
  int rotates = -1;                        // 1 it rotates, 0 not; -1 not known
  std::string model;                       // "" where the system does not say
  // How the system queues its requests: the I/O scheduler in use ("none",
  // "mq-deadline"), "" not told; the most requests it queues, 0 not told.
  std::string scheduler;
  std::int64_t nr_requests = 0;
  // 1 its write cache holds writes back until flushed, 0 it writes
  // through; -1 not known.
  int write_back = -1;
};
device_about about_device(const std::string& path);

}  // namespace plat
