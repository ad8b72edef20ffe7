// What the driver, the worker and the sweep agree on about a run.
#pragma once

namespace rav {

inline constexpr int maxprocs = 254;      // capacity of the worker table
inline constexpr const char* worker_file = "plomet.exe";
inline constexpr const char* driver_file = "ravelor.exe";
// Seconds every run is charged for starting its copies, which wait that
// long before their first operation: the driver and the worker both hold
// to this one.
inline constexpr int start_allowance = 3;

}  // namespace rav
