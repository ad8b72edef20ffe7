// A matrix's heat maps made of a sweep's rows, alike for the live sweep and
// for `plot FILE`: the runs grouped by workload family, then by read mix
// and random share, into grids of copies by block size. No platform code.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "sweep/asked.h"
#include "sweep/distribution.h"
#include "sweep/heatmap.h"
#include "sweep/row.h"

namespace sweep {

// A family is the runs of one workload but for its read mix, random
// share, block size and copies: the same seed, what was asked (iters, or
// --seconds), devices, and region in bytes (begin_blk·blksz to
// end_blk·blksz), as a matrix's cells are. A family of one block size
// (a plain sweep) draws no heat map: its throughput chart is the same
// column. One of several sizes draws a map for each read mix × random
// share it ran, its rows the copy counts and its columns the sizes, each
// cell of its good runs as the matrix's table has it: the median of the
// driver's ops/s and of its KiB/s (as MiB/s), and the p99 of all their
// operations together where the rows have histograms (JSON lines, the
// live sweep), otherwise the median of the rows' own p99s (a CSV). A cell
// whose runs all failed, or that has no run, is missing.
class grid_maker {
 public:
  // Where a row is among the families: its family's number, from 0 in the
  // order they first appear, and its cell's mix and block size.
  struct place {
    std::size_t family = 0;
    int read_pct = 0, rand_pct = 0;
    std::uint32_t blksz = 0;
  };
  // A row, failed ones too, of the workload `a` names; its place, none
  // where its workload is none the sweep could have run.
  std::optional<place> add(const row& r, const asked& a);
  // The maps, by family in the order the families first appear, then by
  // read and random percentage; `latencies` the counts' merged histograms,
  // by asked_of's key (chart_maker's distributions). Where there are
  // several families each map says its family's number, from 1.
  std::vector<heatmap> made(const std::vector<distribution>& latencies) const;

 private:
  // The good runs of a cell: the figures they have, the rows' p99 (ms),
  // and whether every one had histograms.
  struct runs {
    std::string key;  // asked_of's, that its merged latencies are known by
    int good = 0;
    std::vector<double> ops, kib, p99;
    bool histograms = true;
  };
  // By read and random percentage, then by copies and block size.
  using cells = std::map<std::pair<int, std::uint32_t>, runs>;
  struct family {
    std::tuple<std::string, std::string, std::string, std::uint64_t, std::uint64_t> id;  // devices, seed, given, bytes
    std::vector<std::string> fields;  // its first row's, the iters "" where its rows' differ
    std::string devices;
    std::vector<std::uint32_t> sizes;  // those it ran
    std::map<std::pair<int, int>, cells> maps;
  };
  std::vector<family> families_;
};

}  // namespace sweep
