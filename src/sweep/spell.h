// How the sweep's outputs spell figures, moments and lists: alike in the
// table, the CSV and the JSON lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace sweep {

// `v` to `decimals` places as the C library writes it, a figure that is
// not finite in the library's own spelling.
std::string fixed(double v, int decimals);
// `v` to `decimals` places; nan, inf and -inf spelt alike on every
// platform, whatever its C library would print.
std::string num(double v, int decimals);
// Nanoseconds as milliseconds to three places, non-finite as num() has
// them.
std::string ms3(double ns);
// Nanoseconds as milliseconds, exactly: six decimals.
std::string ms6(std::int64_t ns);
std::string ms6(std::uint64_t ns);

// The milliseconds of `text` (as ms6 writes them, or any figure strtod
// reads) as whole nanoseconds; false where it is none, or below 0.
bool read_ms(const std::string& text, std::uint64_t& ns);
// `text` as a figure, or NaN where it is none (an empty field).
double read_figure(const std::string& text);

// The texts of `v` from its `from`th, a blank between.
std::string joined(const std::vector<std::string>& v, std::size_t from);

// A moment of the wall clock (ns since 1970) in UTC, to the second:
// "2024-03-05T14:07:09Z".
std::string utc(std::int64_t ns);
// The moment utc() wrote in `text`, to the second; false where it is none.
bool read_utc(const std::string& text, std::int64_t& ns);

}  // namespace sweep
