/*
 * Expands a plan into its cells, gives each cell its workload, orders the runs and words the
 * result for the user. A list of mixes or sizes left empty takes the base workload's single value,
 * so plain plans and matrices share one path. The refusal check has to come before workload_of is
 * used, because it is what establishes that each listed block size fits the region.
 */
#include "sweep/cell.h"

#include "record/record.h"
#include "sweep/progress.h"
#include "sweep/words.h"

namespace sweep {

namespace {

template <typename T>
std::vector<T> or_one(const std::vector<T>& list, T given) {
  return list.empty() ? std::vector<T>{given} : list;
}

}  // namespace

lists lists_of(const plan& p) {
  const rav::workload& w = p.workload.w;
  // The copies have no fallback value here, unlike the other three lists.
  return {or_one(p.reads, static_cast<int>(w.read_pct)), or_one(p.rands, static_cast<int>(w.rand_pct)),
          or_one(p.sizes, w.blksz), p.copies};
}

std::vector<cell> cells_of(const plan& p) {
  const lists l = lists_of(p);
  return cells(l.reads, l.rands, l.sizes, l.copies);
}

rav::given workload_of(const plan& p, const cell& c) {
  rav::given g = p.workload;
  const rav::workload& w = p.workload.w;
  g.set(rav::at(rav::fid::read_pct), static_cast<std::uint64_t>(c.read_pct));
  g.set(rav::at(rav::fid::rand_pct), static_cast<std::uint64_t>(c.rand_pct));
  // The region is given in blocks, so another block size needs new bounds; at the base size they
  // stay as given. The result of region_of is not looked at, since refusal tries the same sizes.
  if (c.blksz != w.blksz) {
    region r;
    std::string why;
    region_of(w.blksz, w.begin_blk, w.end_blk, c.blksz, r, why);
    g.set(rav::at(rav::fid::blksz), c.blksz);
    g.set(rav::at(rav::fid::begin_blk), r.begin_blk);
    g.set(rav::at(rav::fid::end_blk), r.end_blk);
  }
  return g;
}

std::vector<visit> schedule(const plan& p, std::size_t n) {
  std::vector<visit> v;
  const auto add = [&](std::size_t c, int r) {
    // Run 0 is the warm-up, placed right before the cell's first counted run: with seconds set,
    // cell 3 starts as {3, 0}, {3, 1}.
    if (r == 1 && p.seconds > 0) v.push_back({c, 0});
    v.push_back({c, r});
  };
  // Outside a matrix a cell finishes its repeats before the next begins: two cells with two
  // repeats run as 0, 0, 1, 1.
  if (!p.matrix()) {
    for (std::size_t c = 0; c < n; ++c)
      for (int r = 1; r <= p.repeats; ++r) add(c, r);
    return v;
  }
  // A matrix visits each cell once a round, so a device that slows down during the sweep does not
  // burden only the last cells.
  for (int r = 1; r <= p.repeats; ++r)
    for (const std::size_t c : round_order(n, p.workload.w.seed, r)) add(c, r);
  return v;
}

std::string cell_words(const cell& c) {
  return mix_text(c.read_pct, c.rand_pct) + ", " + size_text(c.blksz);
}

std::string matrix_line(const plan& p, std::size_t cells, double secs) {
  const auto of = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  // An empty list counts as 1, for the workload's own value.
  const auto len = [](std::size_t n) { return n == 0 ? std::size_t{1} : n; };
  std::string s = "a matrix of " + of(len(p.reads.size()), "read mix", "read mixes") + " x " +
                  of(len(p.rands.size()), "random share", "random shares") + " x " +
                  of(len(p.sizes.size()), "block size", "block sizes") + " x " +
                  of(p.copies.size(), "count", "counts") + ": " + of(cells, "cell", "cells") + " of " +
                  of(static_cast<std::size_t>(p.repeats), "run", "runs") +
                  ", each round of them in an order shuffled from seed " + std::to_string(p.workload.w.seed);
  // A negative secs leaves the estimate out.
  if (secs >= 0)
    s += "; about " + clock_text(secs) + " in all, with each cell's warm-up and every run's start";
  return s + "\n";
}

std::string refusal(const plan& p) {
  const rav::workload& w = p.workload.w;
  std::string why;
  // The worker would refuse such a run only once the sweep had begun.
  if (p.verify)
    for (const std::uint32_t bs : or_one(p.sizes, w.blksz))
      if (bs % rec::verify_sector != 0)
        return "--verify checks whole sectors of " + std::to_string(rec::verify_sector) + " bytes: " +
               (p.sizes.empty() ? "blksz " : "block size ") + std::to_string(bs) +
               (p.sizes.empty() ? "" : " of --bs") + " is not a multiple of " +
               std::to_string(rec::verify_sector);
  region r;
  for (const std::uint32_t bs : p.sizes)
    if (!region_of(w.blksz, w.begin_blk, w.end_blk, bs, r, why)) return why;
  // An empty string means the plan is accepted.
  return p.matrix() ? too_many(runs(cells_of(p).size(), p.repeats), p.seconds, p.yes) : "";
}

}  // namespace sweep
