// What every chart's gnuplot script is made of: the block of the texts it
// shows, its keys and its axes as gnuplot's commands.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "sweep/axes.h"

namespace sweep {

// The texts a script shows or names its charts by, which are the user's
// (a CSV's fields, the devices' names, the prefix): lines of a data block,
// which gnuplot reads as they are, never as commands, and the script's
// code takes them as $text[k]. A line never ends the block, as none begins
// with its end mark: each begins with a text of ours, or is an absolute
// path.
struct texts {
  std::vector<std::string> lines;
  int key_rows = 0;  // of the chart being made, where its key is a list under it
  std::string ref(const std::string& t, bool utf8 = true);
  // A title that fits a chart `px` wide, its lines a text each, joined by
  // line breaks in the script's code. A line after the first may begin
  // with the user's text, so it begins with a blank of ours, which the
  // code leaves out.
  std::string title(const std::string& t, int px);
};

// A whole script: the comment that names the chart (`chart`), what its
// texts are and what its data blocks hold (`data_is`, a line each), then
// the block of texts, the data blocks and the code.
std::string script(const std::string& chart, const std::string& texts_are, const std::vector<std::string>& data_is,
                   const texts& tx, const std::string& data, const std::string& code);

// Where a chart's code for one of its files begins: gnuplot reset, the
// terminal `term` ("pngcairo", "svg") of `size` ("W,H" px), UTF-8 and the
// file `out` (a text reference). Each chart is drawn as a PNG and an SVG.
std::string terminal_code(const std::string& term, const std::string& size, const std::string& out);

// The axis of copy counts as gnuplot's commands: a log2 axis a little
// wider than `counts` (sorted, one at least), a tick at each.
std::string copies_axis_code(const std::vector<int>& counts);

// A figure of the script's own code, exact enough for any axis.
std::string code_num(double v);

// The longest key entry a chart `px` wide draws: gnuplot leaves out the
// whole key where its widest entry, as it reckons, does not fit, and the
// PNG's reckons 8 px a character, so a longer one runs the samples right
// of the entries off the image.
std::size_t key_chars(int px);

// An axis's range and ticks as gnuplot's commands: `name` x or y.
std::string axis_code(const char* name, const axis& a);

// The key above the plot, off the data, its entries side by side as they
// fit.
inline constexpr const char* key_off_data = "set key below center horizontal samplen 3 height 1.5\n";

// The key of several series, whose entries are long: a list under the
// plot, one a line, on a canvas made taller for it (placed, not fitted,
// so that gnuplot has no key to squeeze).
std::string key_list(int rows);
int key_height(int rows);

}  // namespace sweep
