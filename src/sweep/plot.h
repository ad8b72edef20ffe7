// The charts of a sweep, drawn by gnuplot from the rows of its CSV: the
// live sweep hands over the rows it makes, `ravelor-sweep plot` those of
// a file, so that both draw the same.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "record/hist.h"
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
  // The reads' and the writes' p99 likewise, where the CSV has them and
  // the runs did both; NaN otherwise.
  double r99 = 0, w99 = 0;
};

// The points of one workload on its devices, by copy count.
struct series {
  // The workload the user gave: the seven values as given, blank
  // between, then "for S s" with --seconds; of an earlier version's CSV,
  // which does not say, the first six.
  std::string workload;
  // The seven, each, as words() names them: the iters "" where the runs
  // took iters of their own.
  std::vector<std::string> fields;
  std::string devices;
  std::vector<point> pts;
  saturation sat;
};

// The workload in words, for a title: "70% reads, 100% random, 4 KiB
// blocks, blocks 0-65535, 20000 ops per copy, on /dev/loop3" (the ops left
// out where `fields[6]`, the iters, is ""); the bare values where they
// are no workload the sweep could have run.
std::string words(const std::vector<std::string>& fields, const std::string& devices);

// An axis as a chart draws it: its range and its ticks, each labelled.
struct tick {
  double at;
  std::string text;
};
struct axis {
  double lo = 0, hi = 1;
  std::vector<tick> ticks;
};
// From 0 to a round figure above `max`, some five to ten ticks of 1, 2,
// 2.5 or 5 times a power of ten, labelled as si() writes them.
axis linear_axis(double max);
// `v` in plain digits below 1000, else with k, M, G or T: "0", "2.5",
// "20k", "1.25M".
std::string si(double v);
// A log axis of latencies (ms) with room around `lo` to `hi`: its ticks
// on 1, 2 and 5 of each decade (on the decades alone where it spans more
// than three), each with its unit.
axis latency_axis(double lo, double hi);
// A latency (ms) with its unit: "500 ns", "20 µs", "1.5 ms", "2 s".
std::string latency_text(double ms);

// The series of the good rows of a sweep's CSV, in the order their
// workloads first appear; false with `why` if `text` is not one.
bool read_csv(std::string_view text, std::vector<series>& out, std::string& why);

// `s` as a chart shows it, one line of plain text: every control
// character (and with `utf8`, every byte of no UTF-8 character) becomes
// U+FFFD.
std::string shown(std::string_view s, bool utf8 = true);

// `s` (as shown() gives it) in lines that each fit `px` pixels of the
// charts' font, broken after blanks, slashes and commas where they can be,
// else between characters, so that the lines joined are `s` again; a text
// of more than six such lines keeps its first two and its last three,
// where a device's name ends, with "…" for what is left out between.
std::vector<std::string> wrap(std::string_view s, int px);

// `s` (as shown() gives it) in `chars` characters at most, those of three
// bytes or more in UTF-8 counted twice, as gnuplot does when it sizes a
// key: where it is longer, the devices after its first " on " named by
// their last path parts after "…" (or, where that leaves no room, its
// beginning and "…").
std::string fitted(std::string_view s, std::size_t chars);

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
  // The workload the user gave, as a series' (an earlier version's lines:
  // the first six values); the iters the run did, which --seconds sets
  // for each count, apart.
  std::string workload, devices;
  std::vector<std::string> fields;  // all seven, as a series' are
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

// The series of the good runs of a sweep's JSON lines, as read_csv gives
// those of its CSV; false with `why` if `text` is not one.
bool read_json_series(std::string_view text, std::vector<series>& out, std::string& why);

// The gnuplot script that draws PREFIX-time, .png and .svg: ops/s against
// seconds, a line for each of `lines`, every text in a data block.
std::string time_script(const std::vector<time_line>& lines, const std::string& prefix);

// The latencies of every operation of a count of a workload, its good
// runs' histograms merged, as the JSON lines carry them.
struct distribution {
  std::string workload, devices;    // as a time_line's
  std::vector<std::string> fields;  // all seven, of its first run
  int copies = 0;
  rec::hist all, read, write;
};

// The distributions of a sweep's JSON lines, ordered as read_json_lines
// orders its lines; false with `why` if `text` is not one, or a good
// run's line has no histograms.
bool read_distributions(std::string_view text, std::vector<distribution>& out, std::string& why);

// The gnuplot script that draws PREFIX-distribution, .png and .svg: the
// latency at each percentile on a "nines" axis (0, 50, 90, 99, 99.9, ...),
// a line per count that ends at its largest latency; where the runs both
// read and wrote, a panel each for all, the reads and the writes.
std::string distribution_script(const std::vector<distribution>& d, const std::string& prefix);

// The charts a sweep's JSON lines give: the time chart where its runs
// have series, the distribution where it has good runs; false with the
// reason, `none` set when there was nothing to draw.
bool draw_json(const std::string& gnuplot, std::string_view text, const std::string& prefix, bool& none,
               std::string& why);

// Runs `script` (one of the above's) with `gnuplot`; false with the reason.
bool run_script(const std::string& gnuplot, const std::string& script, std::string& why);

// The line of a --plot that cannot be drawn: no gnuplot to run.
std::string no_gnuplot();

// gnuplot on the PATH, or "".
std::string find_gnuplot();

// Draws the charts of `s` (read_csv's) with `gnuplot`; false with the reason.
bool draw(const std::string& gnuplot, const std::vector<series>& s, const std::string& prefix,
          std::string& why);

// Longer than any line of a CSV or JSON lines file the sweep writes, the
// largest a JSON line with its histograms, time series and devices' names.
constexpr std::size_t longest_line = std::size_t{64} << 20;

// The text of `file` for `plot`: false with the line to say where it is no
// regular file (which may never end), has a line longer than `longest`
// (the reading stops there), or cannot be read.
bool read_input(const std::string& file, std::size_t longest, std::string& text, std::string& why);

// ravelor-sweep plot FILE.csv --plot PREFIX: the arguments after "plot";
// the exit status. A file of JSON lines (its first character "{") draws
// draw_json's charts too.
int plot_command(const std::vector<std::string>& args);

}  // namespace sweep
