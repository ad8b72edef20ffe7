// The CSV the sweep writes, a row per run: its columns, its header and
// a run's row. Stable: scripts read it.
#pragma once

#include <cstddef>
#include <string>

#include "sweep/row.h"

namespace sweep {

// The CSV's columns' places (csv_columns below says the rest), the same
// whatever the options (a feature's empty where it was off); the workload's fields come after the
// version, in the order of rav::fields and under their keys, with the
// iters a run did.
enum class csv_col {
  time, host, version, read_pct, rand_pct, blksz, begin_blk, end_blk, seed, iters, devices,
  copies, repeat, ms_per_op, ops_per_sec, kib_per_sec,
  lat_mean_ms, lat_p50_ms, lat_p90_ms, lat_p99_ms, lat_p999_ms, lat_p9999_ms, lat_max_ms,
  begin_spread_ms, slowest_ops_per_sec, fastest_ops_per_sec, status, error, steady, cpu_us_per_op,
  // Reads and writes apart: empty for a direction the run did not do.
  read_lat_p50_ms, read_lat_p90_ms, read_lat_p99_ms, read_lat_p999_ms, read_lat_p9999_ms,
  write_lat_p50_ms, write_lat_p90_ms, write_lat_p99_ms, write_lat_p999_ms, write_lat_p9999_ms,
  // Of checked runs: empty for others.
  verify_checked, verify_unstamped, verify_corrupt, verify_misplaced, verify_stale, verify_untracked,
  // What the user asked: the iters given, --seconds and --ramp (empty
  // where not given).
  given_iters, given_seconds, given_ramp,
  // The CPU a good run's copies' operations used over their span, in all
  // and the busiest copy's (%, 100: one processor), their context
  // switches an operation,
  // and the host's processors' busy share and what of it was beyond the
  // copies' (%): empty where not known.
  cpu_user_pct, cpu_sys_pct, cpu_copy_max_pct, cpu_voluntary_per_op, cpu_involuntary_per_op,
  host_busy_pct, host_busy_beyond_copies_pct,
  // How the run's slots varied after the ramp (empty without slots), and
  // the longest a copy went without completing an operation.
  slot_ops_min, slot_ops_max, slot_ops_mean, slot_ops_sd, slot_mib_min, slot_mib_max, slot_mib_mean, slot_mib_sd,
  longest_gap_ms,
  // The device's own view, of the devices the copies' I/O reaches first,
  // summed over hosts (utilisation: the busiest's); empty where they have
  // no counters. from_cache: yes where they read less than half the
  // bytes the copies read.
  dev_ops_per_sec, dev_util_pct, dev_queue, dev_read_ms_per_op, dev_write_ms_per_op, dev_read_merges,
  dev_write_merges, dev_issued_per_done, dev_from_cache,
  count
};
// A column as the table of them has it: its name in the header, its
// field of a row, and how a field is read back into a row (false where
// it held none), of every row or of a good one only. `needed`: the charts
// read it, so a file without it is no CSV of the sweep.
struct csv_column {
  const char* name;
  std::string (*put)(const row&);
  bool (*get)(const std::string&, row&);
  bool of_good, needed;
};
// Every column, in the order of csv_col.
extern const csv_column csv_columns[static_cast<std::size_t>(csv_col::count)];
const char* col_name(csv_col c);

// The header, and a run's row.
std::string csv_head();
std::string csv_row(const row& r);

}  // namespace sweep
