// What a copy is given, and how it is read: the workload's seven numbers,
// in the order that every program's command line gives them (the driver's,
// the worker's, the sweep's), then the devices:
//   plomet.exe <read%> <rand%> <blksz> <begin_blk> <end_blk> <seed> <iters> <dev> [devs...]
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace rav {

inline constexpr int workload_fields = 7;
// Their names, as the usage lines give them.
inline constexpr const char* workload_names[workload_fields] = {"read%",   "rand%", "blksz", "begin_blk",
                                                                "end_blk", "seed",  "iters"};
// dev and up to 30 more: every list the driver can pass.
inline constexpr int max_devs = 31;
// A copy's arguments after its name.
inline constexpr int copy_min_args = workload_fields + 1;
inline constexpr int copy_max_args = workload_fields + max_devs;

struct workload {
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
bool read_workload(int argc, const char* const* argv, workload& p, std::string& why);

// What a copy asked "--help" or "--version" alone answers on standard
// output, naming itself `program` of `version`; empty for every other
// command line, which is a workload to read.
std::string plain_answer(int argc, const char* const* argv, const char* program, const char* version);

// `s` as a plain decimal number, as the arguments are read (no blanks, no
// sign, nothing else), of at most `max`; false if it is none or larger.
bool plain_number(const char* s, std::uint64_t max, std::uint64_t& v);

}  // namespace rav
