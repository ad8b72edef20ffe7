#include "sweep/words.h"

#include <cstdint>

#include "common/workload.h"

namespace sweep {

std::string size_text(std::uint64_t b) {
  return b % 1048576 == 0 ? std::to_string(b / 1048576) + " MiB"
         : b % 1024 == 0  ? std::to_string(b / 1024) + " KiB"
                          : std::to_string(b) + (b == 1 ? " byte" : " bytes");
}

std::string words(const std::vector<std::string>& f, const std::string& devices) {
  constexpr std::size_t iters = rav::at(rav::fid::iters);
  // A series of --seconds has no iters of its own: the rest is read alike.
  const bool ops = f.size() > iters && !f[iters].empty();
  std::vector<std::string> read = f;
  if (f.size() > iters && !ops) read[iters] = "0";
  rav::workload w;
  std::string why;
  if (!rav::read_fields(read, w, why)) {
    std::string s;
    for (const std::string& x : f)
      if (!x.empty()) s += (s.empty() ? "" : " ") + x;
    return s + " on " + devices;
  }
  const auto n = [](std::uint64_t x) { return std::to_string(x); };
  std::string s = n(static_cast<std::uint64_t>(w.read_pct)) + "% reads, " + n(static_cast<std::uint64_t>(w.rand_pct)) +
                  "% random, " + size_text(w.blksz) + " blocks, blocks " + n(w.begin_blk) + "-" + n(w.end_blk - 1);
  if (ops) s += ", " + n(w.iters) + (w.iters == 1 ? " op" : " ops") + " per copy";
  return s + ", on " + devices;
}

std::vector<std::string> without_iters(std::vector<std::string> fields) {
  constexpr std::size_t at = rav::at(rav::fid::iters);
  if (fields.size() > at) fields[at].clear();
  return fields;
}

}  // namespace sweep
