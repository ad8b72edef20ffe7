// The charts against copy counts, throughput and latency: the points they
// draw, a series of them for each workload, and the script that draws
// both charts from the same data blocks.
#pragma once

#include <string>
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
  bool seed_told = false;  // its words are another series' but for the seed: they say it
  std::vector<point> pts;
  saturation sat;
};

// The gnuplot script that draws PREFIX-throughput and PREFIX-latency, each
// as .png and .svg (`prefix` absolute), with the series and every text in
// data blocks of its own: $sN the points of the N-th series, $satN its
// saturation point.
std::string script(const std::vector<series>& s, const std::string& prefix);

// What the charts against copy counts are of, in their titles after
// "ravelor-sweep throughput: ": the workload in words (or how many), and
// where they have no point or one count, that.
std::string counts_title(const std::vector<series>& all);

// The point where `s` saturates, or none.
const point* sat_point(const series& s);

// What a chart's key calls a line of series `s`: its own name when there
// are several; key_text() the same as it came, before it is fitted.
std::string key(const std::string& what, const series& s, bool several);
std::string key_text(const std::string& what, const series& s, bool several);

}  // namespace sweep
