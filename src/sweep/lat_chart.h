// The latency charts over time of each count of a workload, drawn of its
// median run: its p50, p99 and largest latency in each slot, and the heat
// map of each slot's latencies.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/hist.h"
#include "sweep/axes.h"
#include "sweep/row.h"

namespace sweep {

// A count's median run by ops/s (the lower of the two middle ones where
// it ran an even number), as its row's latency over time has it.
struct lat_run {
  std::string workload, devices;    // as a series'
  std::vector<std::string> fields;  // all seven
  bool seed_told = false;
  int number = 0;                   // its workload's, from 1, where the charts hold several; 0 otherwise
  int copies = 0;
  int repeat = 0, runs = 0;         // which run it is, of how many good ones of its count
  double ramp_s = 0;
  std::int64_t width_ns = 0;        // the slots' (0: its row keeps none)
  std::vector<slot_figures> each;
};

// A chart of the run's name after the prefix: "lattime-4" (of 4 copies;
// "lattime-2-4" of workload 2 where there are several), `chart` its kind.
std::string lat_name(const lat_run& r, const char* chart);
// Its title: "ravelor-sweep latency over time: 4 copies, ...", `chart`
// the chart's words; why it draws nothing where it has nothing to draw.
std::string lat_title(const lat_run& r, const char* chart);

// A column of a long run's charts: slots from `from` to `to` (seconds),
// their histograms added (exactly), their operations and largest latency,
// of both directions and of each.
struct lat_side {
  rec::sparse buckets;
  std::uint64_t ops = 0, max_ns = 0;
};
struct lat_column {
  double from = 0, to = 0;
  lat_side all;          // both directions'
  lat_side read, write;  // each direction's alone, where the slots have them
};
// Whether the run's slots keep reads and writes apart, each with its own
// histogram: some slot did both, and each direction's operations have
// their buckets (an earlier version's lines have none).
bool sides_apart(const lat_run& r);
// The run's slots in columns of `per` slots each, the fewest that make
// `most` columns at most: a slot each where it has no more; a column of
// slots that hold no operation has none.
std::vector<lat_column> lat_columns(const lat_run& r, std::size_t most, std::size_t& per);
// The bands of a column's histogram that hold operations, low to high:
// each's latencies (ms) and its share of the column's operations.
struct band_share {
  double lo_ms, hi_ms, share;
};
std::vector<band_share> band_shares(const rec::sparse& all);
// The heat map's colour scale from the least share shown, a decade at
// least, to all of a slot's operations: its lower end, a power of ten.
double share_floor(double least);
// The charts' seconds axis: to the end of the run's last slot; a second
// where there is none.
axis seconds_axis(const lat_run& r);

// The heat map's columns at most: about the plot's width in pixels.
inline constexpr std::size_t lat_most_columns = 800;

// The gnuplot script that draws, for each run, PREFIX-lattime-C (of C
// copies; PREFIX-lattime-W-C of workload W where there are several), .png
// and .svg: the p50, p99 and largest latency of each slot against seconds
// on a log axis, the ramp shaded.
std::string lat_time_script(const std::vector<lat_run>& runs, const std::string& prefix);

// The gnuplot script that draws, for each run, PREFIX-latheat-C (or
// -W-C), .png and .svg: seconds by latency, each slot's latencies in bands
// of an eighth of a power of two, coloured by their share of the slot's
// operations on a log scale; a run of more than 800 slots in columns of
// several, added, 800 at most.
std::string lat_heat_script(const std::vector<lat_run>& runs, const std::string& prefix);

// A band of the heat map: the latencies (ns) [lo, hi) that bucket `b` of
// a histogram falls in, eight bands to a power of two from 1 ns.
struct band {
  double lo, hi;
};
band band_of(std::uint32_t b);

}  // namespace sweep
