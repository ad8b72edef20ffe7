// ravelor-sweep compare: two or more sweeps' rows paired by workload and
// copy count, each pair's figures as ratios of the other side to the
// first (the baseline) with a 95% interval from the repeats, and where the
// sides were not measured alike. Pure: no files, no output.
#pragma once

#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "sweep/row.h"

namespace sweep {

// What pairs a row with another: the workload's read and random
// percentages, block size and region, as the driver got them, and the
// copy count. Not the devices (the same path on another machine is the
// usual comparison), nor the seed, the iters, --seconds or --ramp: those
// are said as mismatches.
struct pair_key {
  std::string read_pct, rand_pct, blksz, begin_blk, end_blk;
  int copies = 0;
};

// What a comparison keeps of a row, a little of it (a row holds its
// histograms whole): its key (`keyed` false where it has none), whether
// it was good, the figures the ratios are of (NaN where it has none), its
// workload and devices, and what is said where the sides differ: pairs
// of what (as mismatch says it) and its value.
struct run {
  bool keyed = false, ok = false;
  pair_key key;
  double ops = std::nan(""), mib = std::nan(""), p50 = std::nan(""), p99 = std::nan("");
  std::vector<std::string> fields;
  std::string devices;
  std::vector<std::pair<std::string, std::string>> things;
};
run run_of(const row& r);

// One side of a comparison: its label (the LABEL of LABEL=FILE, else the
// file's name) and its rows as read, good and failed: as rows, or as
// runs (run_of each), which a file of any length fits in.
struct labelled {
  std::string label;
  std::vector<row> rows;
  std::vector<run> runs = {};  // where rows is empty
};
bool operator==(const pair_key& a, const pair_key& b);
// The key of a row; false where it has no workload of the driver's
// fields.
bool key_of(const row& r, pair_key& out);
// "70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 4 copies"; the
// bare values where they are no workload.
std::string key_text(const pair_key& k);

// A figure's ratio B/A: the ratio of the geometric means of B's and A's
// runs, and its 95% interval, Welch's on the logarithms of the runs'
// figures (Student's t quantile at Welch-Satterthwaite's degrees of
// freedom), mapped back by exp. `lo` and `hi` are NaN where a side has a
// single run (no interval can be had), `value` too where a side has none.
struct ratio {
  double value = std::nan(""), lo = std::nan(""), hi = std::nan("");
  std::size_t runs_a = 0, runs_b = 0;  // the runs whose figure counted
  bool has_value() const { return std::isfinite(value); }
  bool has_interval() const { return std::isfinite(lo) && std::isfinite(hi); }
  // The interval excludes 1: a real difference.
  bool real() const { return has_interval() && (hi < 1 || lo > 1); }
};

// The ratio of `b`'s figures to `a`'s; figures that are not finite or not
// above 0 left out (a run too short to time).
ratio ratio_of(const std::vector<double>& a, const std::vector<double>& b);

// Student's t distribution's quantile: the t below which `p` (0 < p < 1)
// of it lies, with `df` > 0 degrees of freedom, not necessarily whole.
double t_quantile(double p, double df);

// Which side a run or group is of.
enum class side { a, b };

// A pair: the rows of A and of B of one key, good runs only, and their
// figures' ratios B/A: ops/s, MiB/s, and the latencies' p50 and p99.
struct pair_figures {
  pair_key key;
  std::vector<std::string> fields;    // the workload as A's first row has it
  std::string devices_a, devices_b;   // as each side's first row names them
  std::size_t runs_a = 0, runs_b = 0;
  ratio ops, mib, p50, p99;
};

// A key of one side only, with its good runs.
struct unpaired {
  pair_key key;
  side of = side::a;
  std::string devices;
  std::size_t runs = 0;
};

// Where the sides of a comparison were not measured alike, said of the
// rows of its pairs where both tell it: `what` ("kernel", "CPU", "device
// model", "scheduler", "write cache", "device block size", "devices",
// "seed", "--seconds", "--ramp", "iters", "--verify", "transfers",
// "version") and each side's values,
// ", " between several.
struct mismatch {
  std::string what, a, b;
};

// One side compared with the baseline.
struct against {
  std::string label;                  // B's
  std::vector<pair_figures> pairs;    // by A's order of workloads, then copies
  std::vector<unpaired> alone;        // A's first, then B's, in their order
  std::size_t failed_a = 0, failed_b = 0;  // failed runs left out
  std::vector<mismatch> mismatches;
};

// Every side after the first compared with the first.
struct comparison {
  std::string baseline;               // A's label
  std::vector<against> each;
};

// The comparison of `sides` (two or more); each side after the first is
// compared with the first. Deterministic: the same rows give the same
// comparison.
comparison compare(const std::vector<labelled>& sides);

// The pairs of `c` whose ops/s ratio's interval lies wholly below 1 - `p`
// (p a fraction: 0.05 for 5%): a real slowdown beyond it.
std::vector<const pair_figures*> slower(const against& c, double p);
// The pairs whose p99 ratio's interval lies wholly above 1 + `p`.
std::vector<const pair_figures*> p99_up(const against& c, double p);

}  // namespace sweep
