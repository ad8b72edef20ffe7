// The worker's command line:
//   plomet.exe <read%> <rand%> <blksz> <begin_blk> <end_blk> <seed> <iters> <dev> [devs...]
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace plm {

inline constexpr int min_args = 8;  // after the program name
// dev and up to 30 more: every list the driver can pass.
inline constexpr int max_devs = 31;
inline constexpr int max_args = 7 + max_devs;

struct params {
  int read_pct = 0;  // 0 to 100
  int rand_pct = 0;
  std::uint32_t blksz = 0;  // bytes per operation, 1 to 2^31 - 1
  std::uint64_t begin_blk = 0;
  std::uint64_t end_blk = 0;  // begin_blk < end_blk, end_blk x blksz < 2^63
  std::uint32_t seed = 0;
  std::uint32_t iters = 0;  // 0 to 2^31 - 1
  std::array<const char*, max_devs> devs{};
  int ndevs = 0;
};

// Checks every argument; on failure returns false and one line in `why`
// naming the argument and what is wrong with it (no newline).
bool parse_params(int argc, const char* const* argv, params& p, std::string& why);

}  // namespace plm
