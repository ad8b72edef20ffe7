// A host's devices' counters read through a run, on a thread of their own
// while the driver runs: a reading each slot of the copies' records, on
// their clock.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "sweep/devslots.h"
#include "sweep/diskview.h"

namespace sweep {

class sampler {
 public:
  // Reads the counters of `disks` every `every_ns` from now on, the first
  // reading theirs as they are (had at `at_ns`); no thread where there are
  // none.
  sampler(const std::vector<disk_use>& disks, std::int64_t at_ns, std::int64_t every_ns);
  // Stopped and joined whichever way the run ends.
  ~sampler();
  sampler(const sampler&) = delete;
  sampler& operator=(const sampler&) = delete;

  // The last reading, now, and all of them; a device whose counters could
  // not be read at some reading left out.
  disk_readings stop();

 private:
  void read();
  void loop();

  disk_readings got_;
  std::vector<bool> lost_;
  std::int64_t every_ns_;
  std::mutex m_;
  std::condition_variable cv_;
  bool stop_ = false;
  std::thread t_;
};

}  // namespace sweep
