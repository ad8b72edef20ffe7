// ravelor: starts copies of plomet.exe on one workload, times them, and
// prints what they achieved together.

#include "driver/args.h"
#include "platform/clock.h"
#include "platform/proc.h"
#include "driver/report.h"
#include "driver/workers.h"

int main(int argc, char** argv) {
  const rav::run_params p = rav::parse_args(argc, argv);
  rav::worker_table t;
  // Before the clock: nothing of it is the copies' starting.
  plat::prepare_starts();
  const plat::clock_reading start = plat::read_clock();
  rav::start_workers(p, t);
  const plat::clock_reading launched = plat::read_clock();
  const int failed = rav::reap_workers(t);
  const plat::clock_reading end = plat::read_clock();
  rav::report_run(p, start, launched, end, failed, t.n);
}
