// A matrix: lists of block sizes, read and random percentages beside the
// copy counts, every combination of them run. How the lists are read, the
// region each size covers, and the order the cells are run in.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

// A block size as users type it: digits, alone (bytes) or with k, m or g
// in either case for KiB, MiB or GiB (powers of 1024); from 1 byte to the
// driver's 2^31 - 1. False with `why`, one line naming the text, if not.
// The driver is passed std::to_string(bytes), plain decimals.
bool parse_size(const std::string& s, std::uint32_t& bytes, std::string& why);

// Under direct I/O a block is whole logical sectors of the device: false
// with `why`, naming the size and `dev`, where `bs` is not of `sector`
// bytes (0 where the device tells none, taking any size).
bool whole_sectors(std::uint32_t bs, std::uint32_t sector, const std::string& dev, std::string& why);

// "4k,64k,1m": sizes, in the order given, none twice (4k and 4096 alike).
bool parse_sizes(const std::string& s, std::vector<std::uint32_t>& out, std::string& why);

// "0,70,100": percentages from 0 to 100, in the order given, none twice;
// `what` names them in `why` ("read percentage").
bool parse_percents(const std::string& s, const char* what, std::vector<int>& out, std::string& why);

// The region a run of `bs` covers: the bytes of blocks begin_blk to
// end_blk of `blksz`, counted in blocks of `bs`. False with `why` where
// those bytes are not whole blocks of `bs`, or pass the driver's 2^63.
struct region {
  std::uint64_t begin_blk = 0, end_blk = 0;
};
bool region_of(std::uint32_t blksz, std::uint64_t begin_blk, std::uint64_t end_blk, std::uint32_t bs,
               region& r, std::string& why);

// One run's workload of a matrix.
struct cell {
  int read_pct = 0, rand_pct = 0;
  std::uint32_t blksz = 0;
  int copies = 0;
  bool operator==(const cell& o) const {
    return read_pct == o.read_pct && rand_pct == o.rand_pct && blksz == o.blksz && copies == o.copies;
  }
};

// Every combination, read percentage outermost and copies innermost.
std::vector<cell> cells(const std::vector<int>& reads, const std::vector<int>& rands,
                        const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies);

// The places 0 to n-1 in the order repeat round `round` visits them:
// shuffled from the workload's seed and the round, the same on every host
// and platform, so no end of the matrix always runs on a fresher device.
std::vector<std::size_t> round_order(std::size_t n, std::uint32_t seed, int round);

// The runs of `n` cells repeated `repeats` times.
std::uint64_t runs(std::size_t n, int repeats);

// Past this many runs a matrix runs only with --yes.
inline constexpr std::uint64_t max_runs_unasked = 10000;

// Empty where `runs` may start; otherwise the line that refuses them,
// saying how many and, for runs of --seconds `seconds` (0 for none), how
// long at the least.
std::string too_many(std::uint64_t runs, std::int64_t seconds, bool yes);

}  // namespace sweep
