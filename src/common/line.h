// The driver's result line and its error lines, written by the driver and
// read back by the sweep: one format, said here once.
//
//   "    <numprocs>\t            <ms per op>\t <ops/s>\t   <KiB/s>\n"
//   "Error:  <why>\n"
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rav {

struct figures {
  double ms_per_io;
  double ios_per_sec;
  double kb_per_sec;
};

// Room for the longest result line a run can give.
inline constexpr std::size_t line_max = 256;

// The result line, newline included, into `buf`; returns its length.
// Allocates nothing: the driver has no heap of its own.
int format_line(char* buf, std::size_t size, std::int32_t numprocs, const figures& f);

// A figure of a line read back: its value and its text as printed.
struct printed {
  double value = 0;
  std::string text;
};

// What a result line says: the copies, and ms per op, ops/s and KiB/s.
struct line_read {
  std::int32_t copies = 0;
  std::array<printed, 3> figs;
};

// `l`, without its newline, read as a result line; false if it is not one.
bool read_line(std::string_view l, line_read& out);

// What begins each line of the driver's that says why a run failed.
inline constexpr const char* error_lead = "Error:  ";

// `l`, without its newline, read as an error line: what it says after
// the lead into `why`; false if it is not one.
bool read_error(std::string_view l, std::string& why);

// One figure as the line prints it: three decimals, or inf, -inf, nan.
bool read_figure(std::string_view s, double& out);

}  // namespace rav
