#include "driver/workers.h"

#include <cstdio>

#include "common/line.h"
#include "driver/fail.h"

namespace rav {

void start_workers(const run_params& p, worker_table& t) {
  for (int i = 0; i < p.numprocs; ++i) {
    plat::proc h;
    plat::err why = 0;
    if (!plat::start(worker_file, p.worker_args.data(), h, why)) {
      plat::report("spawnl", why);
      std::printf("%sUnable to spawn plomet.exe.\n", error_lead);
      std::printf("        Make sure ravelor.exe and plomet.exe are in the current directory.\n");
      std::printf("        Another possible cause for this error is low memory.\n");
      fail_exit();
    }
    t.procs[static_cast<std::size_t>(t.n++)] = h;
  }
}

int reap_workers(worker_table& t) {
  int failed = 0;
  for (int i = t.n - 1; i >= 0; --i) {
    // A copy whose end cannot be seen is no copy known to have done its
    // work: a lost one counts as failed.
    if (plat::wait(t.procs[static_cast<std::size_t>(i)]) != plat::ended::ok) ++failed;
  }
  return failed;
}

}  // namespace rav
