// A run's closed time slots kept small while it goes on: each slot's counts
// in a fixed header, its two histograms packed as varints (the gap to the
// bucket before and the count) in large blocks that are only ever added
// to, never moved. An hour of 100 ms slots takes some 40 bytes and a few
// bytes a bucket each, where rec::slot's vectors took 16 bytes a bucket
// and two allocations a slot. The same keeps a reader's records small.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <vector>

#include "record/record.h"

namespace rec {

class packed_slots {
 public:
  // Appends a slot: its counts, and its reads' and writes' buckets where
  // the counts are those of the dense `read_counts` and `write_counts`
  // (nbuckets each), which are left all zero. Never allocates but for a
  // new block (up to 1 MiB) now and then and the headers' room.
  void add(std::uint64_t reads, std::uint64_t writes, std::uint64_t bytes, std::uint64_t lat_sum_ns,
           std::uint64_t lat_max_ns, std::uint64_t* read_counts, std::uint64_t* write_counts);
  // A slot with no operations.
  void add_quiet() { add(0, 0, 0, 0, 0, nullptr, nullptr); }
  // A slot as a record has it.
  void add(const slot& s);
  // A slot as `out`, its vectors' room reused.
  void get(std::size_t i, slot& out) const;
  std::size_t size() const { return heads_.size(); }

 private:
  struct head {
    std::uint64_t reads, writes, bytes, lat_sum_ns, lat_max_ns;
    std::uint32_t block, at;
  };
  std::deque<head> heads_;
  std::vector<std::vector<std::uint8_t>> blocks_;  // each its whole room, from the start
  std::size_t used_ = 0, room_ = 0;  // of the last block
  // Room for `n` more bytes in the last block, where they go.
  std::uint8_t* room(std::size_t n);
  void head_of(std::uint64_t reads, std::uint64_t writes, std::uint64_t bytes, std::uint64_t lat_sum_ns,
               std::uint64_t lat_max_ns, std::size_t n);
};

}  // namespace rec
