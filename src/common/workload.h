// What a copy is given, and how it is read: the workload's fields, in the
// order that every program's command line gives them (the driver's, the
// worker's, the sweep's), then the devices:
//   plomet.exe  <read%> <rand%> <blksz> <begin_blk> <end_blk> <seed> <iters> <dev> [devs...]
//   ravelor.exe <read%> ... <iters> <numprocs> <dev> [devs...]
// The fields are said once, in `fields` below: their order, names, keys
// and limits, and from them the programs' argument layouts.
#pragma once

#include <array>
#include <cstdint>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

namespace rav {

// dev and up to 30 more: every list the driver can pass.
inline constexpr int max_devs = 31;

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

// The fields' places, in the order of the command lines.
enum class fid { read_pct, rand_pct, blksz, begin_blk, end_blk, seed, iters };

// One field: its place, its name in the usage lines, its key in the JSON
// lines and the CSV's header, the values it may take, and where
// `workload` keeps it.
struct field {
  fid id;
  const char* name;
  const char* key;
  std::uint64_t lo, hi;
  bool sign;  // may be written with a "-" as well, a 32-bit number either way
  std::uint64_t (*get)(const workload&);
  void (*put)(workload&, std::uint64_t);
};

namespace fields_of {
template <auto m>
constexpr std::uint64_t get(const workload& w) {
  return static_cast<std::uint64_t>(w.*m);
}
template <auto m>
void put(workload& w, std::uint64_t v) {
  w.*m = static_cast<std::remove_reference_t<decltype(w.*m)>>(v);
}
template <auto m>
constexpr field of(fid id, const char* name, const char* key, std::uint64_t lo, std::uint64_t hi,
                   bool sign = false) {
  return {id, name, key, lo, hi, sign, &get<m>, &put<m>};
}
inline constexpr std::uint64_t i32_max = 2147483647, u32_max = 4294967295, i64_max = 9223372036854775807;
}  // namespace fields_of

inline constexpr field fields[] = {
    fields_of::of<&workload::read_pct>(fid::read_pct, "read%", "read_pct", 0, 100),
    fields_of::of<&workload::rand_pct>(fid::rand_pct, "rand%", "rand_pct", 0, 100),
    // The driver reads blksz and iters as 32-bit signed numbers: a text it
    // would have read differently is refused.
    fields_of::of<&workload::blksz>(fid::blksz, "blksz", "blksz", 1, fields_of::i32_max),
    fields_of::of<&workload::begin_blk>(fid::begin_blk, "begin_blk", "begin_blk", 0, fields_of::i64_max),
    fields_of::of<&workload::end_blk>(fid::end_blk, "end_blk", "end_blk", 1, fields_of::i64_max),
    // A seed may be given signed or unsigned.
    fields_of::of<&workload::seed>(fid::seed, "seed", "seed", 0, fields_of::u32_max, true),
    fields_of::of<&workload::iters>(fid::iters, "iters", "iters", 0, fields_of::i32_max),
};
inline constexpr int workload_fields = static_cast<int>(std::size(fields));

// Field `f`'s index in `fields`, and so its place on the command lines.
constexpr int at(fid f) { return static_cast<int>(f); }
static_assert(
    [] {
      for (int i = 0; i < workload_fields; ++i)
        if (at(fields[i].id) != i) return false;
      return true;
    }(),
    "the fields in the order of their places");

// The command lines' layouts, argv indexes counted from the program's
// name. A copy's: the fields, then the devices.
constexpr int arg_at(fid f) { return at(f) + 1; }
inline constexpr int copy_min_args = workload_fields + 1;
inline constexpr int copy_max_args = workload_fields + max_devs;
// The driver's: the fields at the same places, numprocs, then the devices.
inline constexpr int numprocs_at = workload_fields + 1;
inline constexpr int min_args = numprocs_at + 1;
inline constexpr int max_args = numprocs_at + max_devs;

// "<read%> <rand%> ... <iters>", as the usage lines give the fields.
std::string field_names();

// Checks every argument; on failure returns false and one line in `why`
// naming the argument and what is wrong with it (no newline).
bool read_workload(int argc, const char* const* argv, workload& p, std::string& why);

// The fields alone, as text (a row's of a sweep's file), read as
// read_workload reads them.
bool read_fields(const std::vector<std::string>& text, workload& p, std::string& why);

// A workload as a command line gave it: read, and each field as it was
// spelt, which is what its copies are given and its rows show: never
// spelt anew. Its devices are not here (`w.ndevs` is 0).
struct given {
  workload w;
  std::array<std::string, workload_fields> text;
  // Field `at` made `v`, spelt plainly.
  void set(int at, std::uint64_t v);
};
// `w` with every field spelt plainly.
given spelt(const workload& w);
// read_workload of a command line, kept with its spelling.
bool read_given(int argc, const char* const* argv, given& g, std::string& why);

// A copy's arguments after its name: the workload, then the devices.
std::vector<std::string> copy_args(const given& g, const std::vector<std::string>& devs);
// The driver's: the workload, `numprocs`, then the devices.
std::vector<std::string> driver_args(const given& g, int numprocs, const std::vector<std::string>& devs);

// What a copy asked "--help" or "--version" alone answers on standard
// output, naming itself `program` of `version`; empty for every other
// command line, which is a workload to read.
std::string plain_answer(int argc, const char* const* argv, const char* program, const char* version);

// `s` as a plain decimal number, as the arguments are read (no blanks, no
// sign, nothing else), of at most `max`; false if it is none or larger.
bool plain_number(const char* s, std::uint64_t max, std::uint64_t& v);

}  // namespace rav
