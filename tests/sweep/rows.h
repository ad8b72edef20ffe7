// The rows the readers' tests write and read back: every kind of row the
// sweep writes, each from the runs of runs.h.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "sweep/row.h"
#include "sweep/runs.h"

namespace rows {

// `r` with its device's counters read through it, on its clock: from
// before its begin to after its end, one reading between.
inline sweep::run_result with_readings(sweep::run_result r) {
  plat::disk_counts mid, last;
  mid.reads = 9;
  mid.read_sectors = 72;
  mid.read_ms = 2;
  mid.busy_ms = 1;
  mid.queue_ms = 3;
  last = mid;
  last.reads = 12;
  last.read_merges = 1;
  last.writes = 3;
  last.write_sectors = 24;
  last.write_ms = 1;
  r.readings = {{"node7", r.line.begin_ns, r.line.end_ns, {{r.line.begin_ns - 500000, r.line.begin_ns + 1500000, r.line.end_ns + 100000},
                           {{"loop0", true, {{}, mid, last}}}}}};
  return r;
}

inline std::vector<std::pair<std::string, sweep::row>> written() {
  std::vector<std::pair<std::string, sweep::row>> out;
  const auto add = [&](const char* what, const sweep::run_result& r) { out.emplace_back(what, sweep::row_of(r)); };
  add("good", good_run());
  add("failed", failed_run());
  sweep::run_result r = good_run();
  r.verify = {true, 48, 2, 0, 0, 0, 9};
  add("checked", r);
  r = failed_run();
  r.verify = {true, 40, 0, 0, 1, 0, 0};
  add("checked and failed", r);
  r = good_run();
  r.args[6] = "48211";
  r.asked = {1000, 10, 2};
  r.steady = sweep::steadiness::no;
  r.judged_from_ns = 2000000;
  r.judged_to_ns = 2500000;
  add("of --seconds and --ramp", r);
  r = good_run();
  r.ramp_left_out = r.in_ramp = true;
  add("ended within its ramp", r);
  r = good_run();
  r.ramp_left_out = true;
  r.lat_mean_ns = std::nan("");
  add("a ramp that left every operation out", r);
  r = good_run();
  r.figs[1] = {HUGE_VAL, "inf"};
  add("of a figure the driver printed as inf", r);
  r = good_run();
  r.host = "=cmd|' /C calc'!A0";
  r.args[7] = "/s/a,\"b\"\n.img";
  r.why = "";
  add("of names a spreadsheet would take for a formula", r);
  // Latencies of 10000 reads from 0.1 ms to 1 s, ever further apart, so
  // that each quantile is a figure of its own.
  r = good_run();
  for (std::uint64_t k = 1; k <= 10000; ++k) {
    r.sum.read.lat.add(1000000000 / (10001 - k));
    r.sum.all.add(1000000000 / (10001 - k));
  }
  r.sum.read.ops += 10000;
  add("of latencies each its own", r);
  r = good_run();
  r.sum.write = {};
  r.steady = sweep::steadiness::yes;
  add("of reads alone", r);
  // Two hosts' processors, one not told what was beyond its copies.
  r = good_run();
  r.host = "node7 node \"8\"";
  r.hosts_busy = {{"node7", 0.5, 0.1}, {"node \"8\"", 0.25, std::nan("")}};
  add("of two hosts", r);
  add("of the device's counters over time", with_readings(good_run()));
  return out;
}

}  // namespace rows
