// A comparison as ravelor-sweep compare says it: in words for a person,
// or a JSON line a pair for a script. Stable: CI jobs read them.
#pragma once

#include <string>
#include <vector>

#include "sweep/compare.h"

namespace sweep {

// How the intervals are had, in words, as --help and the text say it.
extern const char* const interval_method;

// A ratio in words: "0.801 [0.772, 0.831] real: slower", "0.801 no
// interval: one run", "no figure"; `up` the word where it is above 1
// ("faster" of a rate, "higher" of a latency).
std::string ratio_text(const ratio& r, const char* up, const char* down);

// The comparison in words, a block a side against the baseline; `files`
// each side's file, by the order of the sides.
std::string compare_text(const comparison& c, const std::vector<std::string>& files);

// A JSON line for each pair and each row of one side alone, of every
// side against the baseline.
std::string compare_json(const comparison& c);

// The line that names a pair beyond a threshold: "after against before:
// 70% reads, ..., 4 copies: ops/s 0.800 [0.791, 0.809]"; its p99's with
// `p99`.
std::string beyond_text(const comparison& c, const against& a, const pair_figures& p, bool p99);

}  // namespace sweep
