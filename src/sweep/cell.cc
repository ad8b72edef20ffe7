#include "sweep/cell.h"

namespace sweep {

namespace {

template <typename T>
std::vector<T> or_one(const std::vector<T>& list, T given) {
  return list.empty() ? std::vector<T>{given} : list;
}

}  // namespace

std::vector<cell> cells_of(const plan& p) {
  const rav::workload& w = p.workload.w;
  return cells(or_one(p.reads, static_cast<int>(w.read_pct)), or_one(p.rands, static_cast<int>(w.rand_pct)),
               or_one(p.sizes, w.blksz), p.copies);
}

rav::given workload_of(const plan& p, const cell& c) {
  rav::given g = p.workload;
  const rav::workload& w = p.workload.w;
  g.set(rav::at(rav::fid::read_pct), static_cast<std::uint64_t>(c.read_pct));
  g.set(rav::at(rav::fid::rand_pct), static_cast<std::uint64_t>(c.rand_pct));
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

std::string refusal(const plan& p) {
  const rav::workload& w = p.workload.w;
  std::string why;
  region r;
  for (const std::uint32_t bs : p.sizes)
    if (!region_of(w.blksz, w.begin_blk, w.end_blk, bs, r, why)) return why;
  return p.matrix() ? too_many(runs(cells_of(p).size(), p.repeats), p.seconds, p.yes) : "";
}

}  // namespace sweep
