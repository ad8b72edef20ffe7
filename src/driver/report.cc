#include "driver/report.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "driver/fail.h"

namespace rav {

double elapsed_secs(plat::clock_reading start, plat::clock_reading end) {
  int secs = end.secs - start.secs - start_allowance;
  int ms = int{end.ms} - int{start.ms};
  if (ms < 0) {
    secs -= 1;
    ms += 1000;
  }
  // The factor is held in single precision, the sum in double: the figures
  // users compare across runs were always made this way.
  constexpr float milli = 0.001f;
  return secs + ms * double{milli};
}

figures compute(const run_params& p, double elapsed) {
  figures f;
  f.ms_per_io = elapsed / (double{1} * p.iters * p.numprocs) * p.numprocs * 1000;
  f.ios_per_sec = static_cast<double>(p.total_ios) / elapsed;
  f.kb_per_sec = (p.blksz / 1024.0) * static_cast<double>(static_cast<float>(f.ios_per_sec));
  return f;
}

int starts_line(char* buf, std::size_t size, plat::clock_reading start,
                plat::clock_reading launched, int started) {
  const long long ms = (static_cast<long long>(launched.secs) - start.secs) * 1000 +
                       (int{launched.ms} - int{start.ms});
  if (ms <= start_allowance * 1000LL) {
    if (size > 0) buf[0] = '\0';
    return 0;
  }
  const int n = std::snprintf(buf, size,
                              "%sstarting %d cop%s took %lld.%03lld s, longer than the %d s "
                              "start allowance\n",
                              error_lead, started, started == 1 ? "y" : "ies", ms / 1000, ms % 1000,
                              start_allowance);
  return n < 0 ? 0 : n;
}

void report_run(const run_params& p, plat::clock_reading start, plat::clock_reading launched,
                plat::clock_reading end, int failed, int started) {
  char line[line_max];
  format_line(line, sizeof line, p.numprocs, compute(p, elapsed_secs(start, end)));
  std::fputs(line, stdout);
  if (failed > 0) std::printf("%s%d of %d copies of plomet.exe failed\n", error_lead, failed, started);
  char why[line_max];
  const bool slow = starts_line(why, sizeof why, start, launched, started) > 0;
  std::fputs(why, stdout);
  if (failed > 0 || slow) fail_exit();
  // A line that could not be written is no measurement.
  if (std::fflush(stdout) != 0) std::exit(1);
  std::exit(0);
}

}  // namespace rav
