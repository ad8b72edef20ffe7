// What the copies of a run did together, from their records: histograms
// added bucket by bucket (percentiles are never averaged), and the copies'
// times side by side, so that stragglers show.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "record/hist.h"
#include "record/record.h"

namespace rec {

// The quantiles the companions report, in ns.
struct percentiles {
  std::uint64_t p50 = 0, p90 = 0, p99 = 0, p999 = 0, p9999 = 0, max = 0;
  double mean = 0;
};
percentiles percentiles_of(const hist& h);

struct summary {
  std::size_t copies = 0;
  direction read, write;  // summed, histograms merged
  hist all;               // reads and writes together
  // On the steady clock when every record is of one host, else on the
  // wall clock: the first and last begin and end of the copies' operations
  // (ns). The union window runs from first_begin to last_end.
  std::int64_t first_begin = 0, last_begin = 0, first_end = 0, last_end = 0;
  // Each copy's own operations a second, over its own begin to end.
  double slowest = 0, median = 0, fastest = 0;
  std::vector<double> rates;  // all of them, slowest first, so that summaries merge exactly
  // How the copies' transfers reached each device: buffered where any
  // copy's were; none where no record tells.
  rec::transfers transfers;

  std::int64_t begin_spread() const { return last_begin - first_begin; }
  std::int64_t end_spread() const { return last_end - first_end; }
};

// The summary of `rs` (records of copies that did their operations).
summary summarize(const std::vector<record>& rs);
// The same with the moments on the wall clock even for one host, so that
// the summaries of hosts apart can be merged.
summary summarize(const std::vector<record>& rs, bool wall);

// `s` merged into `to`, as though its copies had been summarized with
// those of `to`; its moments are moved by `shift` ns first, which puts
// another host's wall clock on that of `to`.
void merge(summary& to, const summary& s, std::int64_t shift = 0);

// A summary as one line of JSON (its directions as a record holds them,
// no newline), for summaries that travel between hosts, and back; false
// with `why` if `text` is not one.
std::string to_json(const summary& s);
bool from_json(std::string_view text, summary& out, std::string& why);

}  // namespace rec
