// A run's operations over time, from its copies' time slots, and whether
// its throughput was steady. No platform code.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "record/packed.h"
#include "record/record.h"

namespace sweep {

// What the copies did in one bin of a run's time line: operations (a
// copy's slot that straddles two bins is shared out by how much of it
// falls in each, so counts need not be whole), the sum of their latencies
// and the largest of them (ns). Then, whole, the slots whose middle falls
// in it, which are never shared out so that their histograms add
// exactly: their reads, writes, bytes, largest latency and each
// direction's latencies.
struct bin {
  double ops = 0, lat_sum_ns = 0;
  std::uint64_t lat_max_ns = 0;
  std::uint64_t reads = 0, writes = 0, bytes = 0, max_ns = 0;
  rec::sparse read_lat, write_lat;
};

// Adds `from`'s operations, bytes, largest latency and histograms to `to`'s
// (not its ops and latency sums, which are of a slot's own copies).
void add_counts(bin& to, const bin& from);

// A run's bins of slot_ns each, from begin_ns (its first copy's begin) to
// end_ns (its last copy's end), on one clock. slot_ns 0: none, as when a
// record has no slots (an older version) or the copies' widths differ.
// `lat`: whether every slot's histograms held its operations (not so in
// records of an older worker). `longest_gap_ns`: the longest any copy went
// without completing an operation; -1 where a record does not tell.
struct timeline {
  std::int64_t slot_ns = 0;
  std::int64_t begin_ns = 0, end_ns = 0;
  std::vector<bin> bins;
  bool lat = false;
  std::int64_t longest_gap_ns = -1;
};

// One copy's slots as a time line, on the steady clock or the wall clock.
timeline timeline_of(const rec::record& r, bool wall);
// Time lines of copies or hosts, each already on the one clock, summed in
// bins from the first begin; none if any of them has none or their widths
// differ.
timeline combine(const std::vector<timeline>& parts);
// The same of parts each moved by its `shift_ns` (none: 0) on the clock,
// as combine of shifted ones, without their copies.
timeline combine(const std::vector<const timeline*>& parts, const std::vector<std::int64_t>& shift_ns);
// The copies' records summed, as combine does.
timeline timeline_of(const std::vector<rec::record>& rs, bool wall);
// The same, each record's slots those of `slots` by its place.
timeline timeline_of(const std::vector<rec::record>& rs, const std::vector<rec::packed_slots>& slots, bool wall);
// `t` moved by `ns` on its clock.
timeline shifted(timeline t, std::int64_t ns);

// Operations a second in each bin.
std::vector<double> rates(const timeline& t);
// The bins a ramp of `ramp_ns` from the run's begin leaves out: every bin
// that begins within it.
std::size_t ramp_bins(const timeline& t, std::int64_t ramp_ns);
// The whole bins of the run, those that end by its last end: the last one
// of a run that ends within a bin holds only part of it.
std::size_t whole_bins(const timeline& t);

// Whether a throughput was steady: yes, no, or too short to tell.
enum class steadiness { too_short, yes, no };
// The rule on rates in the order of their bins: their last five equal
// windows (the last 5k rates in five windows of k, k as large as they
// allow), each the mean of its values; steady when every window is
// within 20% of their mean and the least-squares line across them rises
// or falls, from the first window to the last, by at most 10% of it.
// Fewer than five values are too short.
steadiness steady(const std::vector<double>& rates);
// The rule on a run's bins that lie wholly from `from_ns` to `to_ns` on
// its clock (as over_time picks them: while every copy ran, after the
// ramp); a bin that only part of the run's copies filled would read as a
// change of rate.
steadiness steady(const timeline& t, std::int64_t from_ns, std::int64_t to_ns);
// "yes", "no" or "-".
const char* steady_text(steadiness s);

// The text a host's time line travels in, and back; false with `why` if
// `text` is not one.
std::string to_json(const timeline& t);
bool from_json(std::string_view text, timeline& t, std::string& why);

}  // namespace sweep
