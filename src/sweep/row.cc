#include "sweep/row.h"

namespace sweep {

double lat_mean(const run_result& r, const rec::percentiles& p) { return r.ramp_left_out ? r.lat_mean_ns : p.mean; }
std::uint64_t lat_max(const run_result& r, const rec::percentiles& p) {
  return r.ramp_left_out ? r.lat_max_ns : p.max;
}

}  // namespace sweep
