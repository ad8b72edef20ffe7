/*
 * Puts a workload, given as its list of field strings, into words for titles. words and
 * matrix_words both parse the list through read_words and join the same pieces, differing in how
 * they tell the region; a list that does not parse is shown as its bare values. An iters field
 * emptied by without_iters still parses, and the ops are then left unsaid.
 */
#include "sweep/words.h"

#include <cstdint>

#include "common/workload.h"

namespace sweep {

namespace {

// The workload of `f`, and whether it has iters: a series of --seconds has
// none of its own, and the rest is read alike.
bool read_words(const std::vector<std::string>& f, rav::workload& w, bool& ops) {
  constexpr std::size_t iters = rav::at(rav::fid::iters);
  ops = f.size() > iters && !f[iters].empty();
  std::vector<std::string> read = f;
  // The reader gets a 0 in the copy for an empty iters; `ops`, already false, keeps that 0 out of
  // the words.
  if (f.size() > iters && !ops) read[iters] = "0";
  std::string why;
  return rav::read_fields(read, w, why);
}

// The bare values, where they are no workload the sweep could have run.
std::string bare(const std::vector<std::string>& f, const std::string& devices) {
  std::string s;
  for (const std::string& x : f)
    if (!x.empty()) s += (s.empty() ? "" : " ") + x;
  return s + " on " + devices;
}

std::string n(std::uint64_t x) { return std::to_string(x); }

std::string mix(const rav::workload& w) {
  return mix_text(w.read_pct, w.rand_pct) + ", ";
}

std::string ops_on(const rav::workload& w, bool ops, const std::string& devices) {
  return (ops ? ", " + n(w.iters) + (w.iters == 1 ? " op" : " ops") + " per copy" : std::string()) + ", on " +
         devices;
}

}  // namespace

std::string mix_text(int read_pct, int rand_pct) {
  return std::to_string(read_pct) + "% reads, " + std::to_string(rand_pct) + "% random";
}

std::string size_text(std::uint64_t b) {
  // The largest unit that divides evenly wins, so nothing is rounded: 1572864 is "1536 KiB", 1536
  // is "1536 bytes".
  return b % 1048576 == 0 ? std::to_string(b / 1048576) + " MiB"
         : b % 1024 == 0  ? std::to_string(b / 1024) + " KiB"
                          : std::to_string(b) + (b == 1 ? " byte" : " bytes");
}

std::string words(const std::vector<std::string>& f, const std::string& devices, bool seed) {
  rav::workload w;
  bool ops = false;
  if (!read_words(f, w, ops)) return bare(f, devices);
  // end_blk is one past the last block: 0 and 65536 read "blocks 0-65535".
  return mix(w) + size_text(w.blksz) + " blocks, blocks " + n(w.begin_blk) + "-" + n(w.end_blk - 1) +
         (seed ? ", seed " + n(w.seed) : std::string()) + ops_on(w, ops, devices);
}

std::string matrix_words(const std::vector<std::string>& f, const std::string& devices) {
  rav::workload w;
  bool ops = false;
  if (!read_words(f, w, ops)) return bare(f, devices);
  // Blocks 256 to 512 of 4096 bytes give "1 MiB from byte 1048576".
  const std::uint64_t lo = w.begin_blk * w.blksz, len = (w.end_blk - w.begin_blk) * w.blksz;
  return mix(w) + (lo == 0 ? "the first " + size_text(len) : size_text(len) + " from byte " + n(lo)) +
         ops_on(w, ops, devices);
}

std::vector<std::string> without_iters(std::vector<std::string> fields) {
  constexpr std::size_t at = rav::at(rav::fid::iters);
  if (fields.size() > at) fields[at].clear();
  return fields;
}

}  // namespace sweep
