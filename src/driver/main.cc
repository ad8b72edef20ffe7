// ravelor: starts copies of plomet.exe on one workload, times them, and
// prints what they achieved together. Every failure ends here, through
// fail_exit.

#include "driver/args.h"
#include "driver/fail.h"
#include "platform/clock.h"
#include "platform/proc.h"
#include "driver/report.h"
#include "driver/workers.h"

int main(int argc, char** argv) {
  rav::run_params p;
  if (!rav::parse_args(argc, argv, p)) rav::fail_exit();
  rav::worker_table t;
  // Before the clock: nothing of it is the copies' starting.
  plat::prepare_starts();
  const plat::clock_reading start = plat::read_clock();
  if (!rav::start_workers(p, t)) rav::fail_exit();
  const plat::clock_reading launched = plat::read_clock();
  const int failed = rav::reap_workers(t);
  const plat::clock_reading end = plat::read_clock();
  if (!rav::report_run(p, start, launched, end, failed, t.n)) rav::fail_exit();
}
