// The charts of a sweep, drawn by gnuplot from the rows of its CSV: the
// live sweep hands over the rows it makes, `ravelor-sweep plot` those of
// a file, so that both draw the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/saturation.h"

namespace sweep {

// One copy count of a workload, over its good runs: the median of the
// driver's figures with the lowest and highest, and the median of the
// runs' latency percentiles (ms).
struct point {
  int copies = 0;
  int runs = 0;
  double ops = 0, ops_lo = 0, ops_hi = 0;
  double mib = 0, mib_lo = 0, mib_hi = 0;
  double p50 = 0, p99 = 0, p999 = 0;
};

// The points of one workload on its devices, by copy count.
struct series {
  std::string workload;  // the seven values, blank between
  std::string devices;
  std::vector<point> pts;
  saturation sat;
};

// The series of the good rows of a sweep's CSV, in the order their
// workloads first appear; false with `why` if `text` is not one.
bool read_csv(std::string_view text, std::vector<series>& out, std::string& why);

// `s` as a chart shows it, one line of plain text: every control
// character (and with `utf8`, every byte of no UTF-8 character) becomes
// U+FFFD.
std::string shown(std::string_view s, bool utf8 = true);

// Why the charts cannot be named by `prefix` (a control character in it),
// or "".
std::string bad_prefix(const std::string& prefix);

// The gnuplot script that draws PREFIX-throughput and PREFIX-latency, each
// as .png and .svg (`prefix` absolute), with the series and every text in
// data blocks of its own.
std::string script(const std::vector<series>& s, const std::string& prefix);

// One run's operations a second over time, as the JSON line of its
// sweep carries them: the first good run of a count of a workload.
struct time_line {
  // The workload's first six values: its iters, which --seconds sets for
  // each count, are apart.
  std::string workload, devices;
  std::string iters;
  int copies = 0;
  double slot_s = 0;
  std::vector<double> ops;  // a second, in each whole bin from the run's begin
};

// The time lines of a sweep's JSON lines, by workload in the order they
// first appear, then by copy count; false with `why` if `text` is not
// one. Runs without a series (failed ones, records of an older version)
// are left out; none at all is no error, but an empty `out`.
bool read_json_lines(std::string_view text, std::vector<time_line>& out, std::string& why);

// The gnuplot script that draws PREFIX-time, .png and .svg: ops/s against
// seconds, a line for each of `lines`, every text in a data block.
std::string time_script(const std::vector<time_line>& lines, const std::string& prefix);

// Runs `script` (one of the above's) with `gnuplot`; false with the reason.
bool run_script(const std::string& gnuplot, const std::string& script, std::string& why);

// The line of a --plot that cannot be drawn: no gnuplot to run.
std::string no_gnuplot();

// gnuplot on the PATH, or "".
std::string find_gnuplot();

// Draws the charts of `s` (read_csv's) with `gnuplot`; false with the reason.
bool draw(const std::string& gnuplot, const std::vector<series>& s, const std::string& prefix,
          std::string& why);

// ravelor-sweep plot FILE.csv --plot PREFIX: the arguments after "plot";
// the exit status. A file of JSON lines (its first character "{") draws
// the time chart instead.
int plot_command(const std::vector<std::string>& args);

}  // namespace sweep
