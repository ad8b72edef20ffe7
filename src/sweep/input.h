// What plot, compare and report read: a sweep's CSV or JSON lines file,
// within bounds that no file of a sweep reaches, read back into its rows.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "sweep/row.h"

namespace sweep {

// Longer than any line of a CSV or JSON lines file the sweep writes, the
// largest a JSON line with its histograms, time slots and devices' names:
// an hour of reads and writes in 100 ms slots (36 000, each with its
// histograms of all, reads and writes) is 158 MB (bench/draw-hour), a
// third of this.
constexpr std::size_t longest_line = std::size_t{512} << 20;

// The text of `file` for `command` (plot, compare, report): false with the
// line to say where it is no regular file (which may never end), has a
// line longer than `longest` (the reading stops at its first byte over,
// holding no more than `longest` of it), or cannot be read.
bool read_input(const std::string& file, std::size_t longest, std::string& text, std::string& why,
                const std::string& command = "plot");

// A file as the commands that read several name it: LABEL=FILE where the
// whole is no file and the label is not empty; else the file, labelled by
// its name as given.
void label_and_file(const std::string& arg, std::string& label, std::string& file);

// Each row of a sweep's file's text, JSON lines (its first character "{")
// or a CSV, good and failed, to `each` in its order; false with `why` if
// it is neither, or a line is of another format or a newer version.
bool read_rows(std::string_view text, const std::function<void(const row&)>& each, std::string& why);

}  // namespace sweep
