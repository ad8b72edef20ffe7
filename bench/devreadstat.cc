// devreadstat DEVICE SECONDS: what the sweep's readings of a device's
// counters through a run cost, from the sampler itself reading DEVICE
// ("loop0", "vda") every 100 ms for SECONDS while this thread sleeps:
// "<readings> <CPU us a reading> <readings' bytes an hour> <wire bytes an
// hour> <JSON bytes an hour>", the last two those a host's part and a run's
// JSON line carry for the device, scaled from SECONDS to an hour of 100 ms
// slots. For the benchmarks.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "platform/diskstat.h"
#include "platform/steady.h"
#include "sweep/devslots.h"
#include "sweep/jsonl.h"
#include "sweep/result.h"
#include "sweep/sampler.h"
#include "sweep/wire.h"

int main(int argc, char** argv) {
  if (argc != 3 || std::atof(argv[2]) <= 0) {
    std::fprintf(stderr, "usage: devreadstat DEVICE SECONDS\n");
    return 2;
  }
  sweep::disk_use d{argv[1], true, {}};
  if (!plat::disk_counts_of(d.name, d.n)) {
    std::fprintf(stderr, "devreadstat: %s has no counters\n", argv[1]);
    return 1;
  }
  const std::int64_t every = 100000000;
  const std::clock_t c0 = std::clock();
  const std::int64_t t0 = plat::now_ns();
  sweep::disk_readings got;
  {
    sweep::sampler s({d}, t0, every);
    std::this_thread::sleep_for(std::chrono::duration<double>(std::atof(argv[2])));
    got = s.stop();
  }
  const double cpu_us = static_cast<double>(std::clock() - c0) * 1e6 / CLOCKS_PER_SEC;
  const std::size_t n = got.at_ns.size();
  if (got.disks.empty() || n < 2) {
    std::fprintf(stderr, "devreadstat: the readings of %s were lost\n", argv[1]);
    return 1;
  }
  // The readings' time, as a run's copies' would be.
  const std::int64_t t1 = got.at_ns.back();
  const double hour = 3600e9 / static_cast<double>(t1 - t0);
  sweep::host_part p;
  p.readings = got;
  const std::size_t wire = sweep::encode(p).size() - sweep::encode(sweep::host_part()).size();
  const std::size_t slots = static_cast<std::size_t>((t1 - t0 + every - 1) / every);
  const std::vector<sweep::disk_line> line =
      sweep::disk_lines_of({{"host", t0, t1, got}}, {t0, t1, every, slots});
  const std::size_t json = sweep::device_over_time_json(line, every).size();
  std::printf("%zu %.1f %.0f %.0f %.0f\n", n, cpu_us / static_cast<double>(n),
              static_cast<double>(n * (sizeof(std::int64_t) + sizeof(plat::disk_counts))) * hour,
              static_cast<double>(wire) * hour, static_cast<double>(json) * hour);
  return 0;
}
