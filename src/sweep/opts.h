// The sweep's command line: options and the workload, read into a plan
// before anything runs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/run.h"
#include "common/workload.h"

namespace sweep {

inline constexpr int max_copies = rav::maxprocs;  // the driver's own limit
inline constexpr int max_repeats = 1000;
inline constexpr std::int64_t max_seconds = 86400;  // a day, for --seconds and --ramp

struct plan {
  std::vector<int> copies;             // the counts, in the order given
  int repeats = 3;                     // runs per count
  std::string csv, json;               // files rows are appended to; "" none
  std::string ravelor, plomet;         // the programs; "" beside the companion
  std::string workdir;                 // where run folders go; "" the temporary folder
  bool keep = false;                   // keep the records' folders
  rav::given workload;                 // read% to iters, read, and as spelt
  std::vector<std::string> devs;       // as given
  std::string plot;                    // the charts' files' prefix; "" none
  std::string html{};                  // the report's page, made new at the end; "" none
  std::int64_t seconds = 0;            // each count's runs last this long; 0 iters as given
  std::int64_t ramp = 0;               // seconds at a run's start left out of the records' figures
  bool verify = false;                 // the copies check the data they read
  std::int64_t slot_ms = 0;            // the latency over time's slots (--slot); 0 the records'
  std::int64_t run_timeout = 0;        // seconds the hosts wait for a run; 0 as its expected time says
  // A matrix: lists that take the place of the workload's read%, rand%
  // and blksz, every combination run; empty where not given.
  std::vector<int> reads{}, rands{};
  std::vector<std::uint32_t> sizes{};
  bool yes = false;                    // run a matrix past max_runs_unasked

  bool matrix() const { return !reads.empty() || !rands.empty() || !sizes.empty(); }

  // The workload's ops per copy, as given.
  std::int32_t iters() const { return static_cast<std::int32_t>(workload.w.iters); }
};

// What a command line comes to: a sweep to run, its help or version to
// print, or an option refused.
enum class outcome { run, help, version, bad };

struct parsed {
  outcome what = outcome::bad;
  plan p;
  std::string error;  // for bad: the one line that says why, no newline
};

// The arguments after the program's name. Options may stand anywhere;
// "--" ends them.
parsed parse(const std::vector<std::string>& args);

// A list of copy counts: "1,2,4,8", a range that doubles, "1-64" (1, 2, 4,
// ... and the end itself if doubling misses it), or both, "1,3-12".
// False with `why` if it is not one, names a count twice or one outside 1
// to 254.
bool parse_counts(const std::string& s, std::vector<int>& out, std::string& why);

// The text of --help for `program`, with `about` (a paragraph: what it
// runs where) after its usage lines.
std::string usage(const std::string& program, const std::string& about);
std::string version(const std::string& program);

}  // namespace sweep
