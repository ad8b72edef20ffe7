// The workload the user gave, by which the charts know a run's series and
// name it. No platform code.
#pragma once

#include <string>
#include <vector>

#include "sweep/row.h"

namespace sweep {

// A row's workload as the user gave it: its values (with the iters a run
// did), the given iters and --seconds. With --seconds each count's runs
// take iters of their own, so its series is "for S s" and its name leaves
// the iters out. A row of an earlier version, which did not say, is of a
// series of its values but the iters.
struct asked {
  // The values but the iters, blank between, then `given`.
  std::string key;
  // What was asked beyond the values: " 100", " 100 for 2 s"; "" where the
  // row does not say.
  std::string given;
  std::string devices;
  // The seven, as words() names them: the iters "" with --seconds.
  std::vector<std::string> fields;
};
asked asked_of(const row& r);

}  // namespace sweep
