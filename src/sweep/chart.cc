/*
 * Builds gnuplot scripts as plain strings: the block of texts first, then the data blocks, then
 * the commands that draw. A chart's code has to be made before script is called, because each ref
 * adds a line to the texts and returns the $text[k] that reads it. Nothing here runs gnuplot or
 * writes a file.
 */
#include "sweep/chart.h"

#include <cstdio>

#include "sweep/fit.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// What a title leaves free of the chart's width: gnuplot centres it over
// the plot, which the axis's labels move right of the image's middle.
constexpr int title_room = 100;

}  // namespace

std::string texts::ref(const std::string& t, bool utf8) {
  // gnuplot counts a block's lines from 1, so the size after the push is the new line's index.
  // Lines may only be added at the end, or references already given out would read other texts.
  lines.push_back(shown(t, utf8));
  return "$text[" + std::to_string(lines.size()) + "]";
}

std::string texts::title(const std::string& t, int px) {
  std::string code;
  // Two lines become $text[1]."\n".$text[2][2:], where [2:] is gnuplot's substring from the second
  // character on.
  for (const std::string& l : wrap(shown(t), px - title_room))
    code += code.empty() ? ref(l) : ".\"\\n\"." + ref(" " + l) + "[2:]";
  return code;
}

std::string script(const std::string& chart, const std::string& texts_are, const std::vector<std::string>& data_is,
                   const texts& tx, const std::string& data, const std::string& code) {
  std::string t = "# ravelor-sweep's " + chart + ". Texts: " + texts_are + ".\n";
  for (std::size_t i = 0; i < data_is.size(); ++i) t += (i ? "# " : "# Data: ") + data_is[i] + "\n";
  t += "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

std::string terminal_code(const std::string& term, const std::string& size, const std::string& out) {
  return "\nreset\n"
         "set terminal " + term + " size " + size + " noenhanced font 'sans,10'\n"
         "set encoding utf8\n"
         "set output " + out + "\n";
}

std::string copies_axis_code(const std::vector<int>& counts) {
  // The margin is a factor, as it must be to look equal at both ends of a log axis: counts 1 to 16
  // give about 0.714 to 22.4.
  std::string t = "set xlabel 'copies'\n"
                  "set logscale x 2\n"
                  "set xrange [" + fixed(counts.front() / 1.4, 3) + ":" + fixed(counts.back() * 1.4, 3) + "]\n"
                  "set xtics (";
  for (std::size_t i = 0; i < counts.size(); ++i) t += (i ? ", " : "") + std::to_string(counts[i]);
  return t + ")\n";
}

std::string code_num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

std::size_t key_chars(int px) { return static_cast<std::size_t>((px - 100) / 8); }

std::string axis_code(const char* name, const axis& a) {
  std::string t = "set " + std::string(name) + "range [" + code_num(a.lo) + ":" + code_num(a.hi) + "]\n"
                  "set " + name + "tics (";
  // The tick's text goes into the code between single quotes, so it must hold none itself.
  for (std::size_t i = 0; i < a.ticks.size(); ++i)
    t += (i ? ", " : "") + std::string("'") + a.ticks[i].text + "' " + code_num(a.ticks[i].at);
  return t + ")\n";
}

// Use the same `rows` here and in key_height: 10 rows take a bottom margin of 14 lines and a
// canvas 730 px high.
std::string key_list(int rows) {
  return "set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3\n"
         "set bmargin " + std::to_string(rows + 4) + "\n";
}

int key_height(int rows) { return 600 + 13 * rows; }

}  // namespace sweep
