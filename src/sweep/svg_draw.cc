/*
 * Holds the drawing primitives under the charts: scales from values to pixels, a canvas that
 * collects elements as text, and a builder of path data. The canvas constructor lays out the title
 * and key and so fixes the plot's edges and the total height; the drawing calls append to body_,
 * and done() joins the pieces. SVG paints in document order, so what is drawn later covers what
 * came earlier. User text passes through visible() and then markup() before it is written.
 */
#include "sweep/svg_draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

#include "common/text.h"
#include "sweep/fit.h"
#include "sweep/markup.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

constexpr int title_size = 14;
// A character of the key's font, wide enough for most: what an entry
// takes of a row.
constexpr int key_char_px = 7;

// The user's text as a chart shows it: a control character or a byte of
// no UTF-8 character written out as the terminal is shown it, so that
// wrap() and fitted() take it as they take shown() text.
std::string visible(std::string_view t) { return rav::escaped(t); }

std::size_t chars_of(std::string_view s) {
  std::size_t n = 0;
  // Counts bytes that do not continue a UTF-8 character, those other than 10xxxxxx: "é" is two
  // bytes and counts once. Widths estimated by bytes would be too large for such text.
  for (const char c : s) n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return n;
}

std::string attr(const char* name, const std::string& v) { return " " + std::string(name) + "=\"" + v + "\""; }

}  // namespace

std::string svg_num(double v) {
  // "nan" or "inf" would make the attribute invalid, so a plain number stands in for them.
  if (!std::isfinite(v)) return "0";
  const std::string t = fixed(v, 1);
  // Small negatives round to "-0.0", as -0.04 does; they are written like zero.
  return t == "-0.0" ? "0.0" : t;
}

// `from` may be larger than `to`: vertical scales pass the plot's bottom and top, so that larger
// values go up. On a log scale from 1 to 100 over pixels 0 to 200, 10 lands at 100. An empty range
// puts everything in the middle instead of dividing by zero.
double svg_scale::at(double v) const {
  if (log) {
    const double a = std::log10(lo), b = std::log10(hi);
    return b > a ? from + (std::log10(v) - a) / (b - a) * (to - from) : (from + to) / 2;
  }
  return hi > lo ? from + (v - lo) / (hi - lo) * (to - from) : (from + to) / 2;
}

// Tells whether at() has a finite answer for v, not whether v lies between lo and hi; the axis
// methods check the plot's edges themselves.
bool svg_scale::holds(double v) const { return std::isfinite(v) && (!log || v > 0); }

std::string line_colour(std::size_t k) {
  static const char* const colours[] = {"#7b2cbf", "#00805c", "#1f6fb4", "#c26a00", "#c0143c", "#303030",
                                        "#5aa02c", "#8c564b"};
  // Colours repeat after the eighth: k of 8 gets the first again.
  return colours[k % std::size(colours)];
}

svg_canvas::svg_canvas(int width, int plot_h, const std::string& title, const std::vector<key_entry>& key, int left,
                       int right)
    : width_(width), title_(title) {
  // The title's lines, wrapped as the gnuplot charts' are but for the
  // larger font.
  const std::vector<std::string> lines = wrap(visible(title), (width - 60) * 10 / title_size);
  double y = 24;
  for (std::size_t i = 0; i < lines.size(); ++i, y += 18)
    head_ += "<text" + attr("x", svg_num(width / 2.0)) + attr("y", svg_num(y)) +
             " text-anchor=\"middle\" font-size=\"14\">" + markup(lines[i]) + "</text>\n";
  left_ = left;
  right_ = width - right;
  // y has already moved past the last title line, so each extra line pushes the plot down by 18.
  // With one line, y is 42 and the plot starts at 50.
  top_ = y + 8;
  bottom_ = top_ + plot_h;
  // The key's entries in rows under the plot, as many to a row as fit.
  const std::size_t chars = static_cast<std::size_t>((width - 100) / key_char_px);
  // Starts below the x axis's label, which x_axis() puts 40 under the plot.
  double x = 40, ky = bottom_ + 64;
  for (const key_entry& e : key) {
    const std::string t = fitted(visible(e.text), chars);
    // Room for the mark, the text and a gap: a five-character entry takes 44 + 35 + 24 = 103.
    const double w = 44 + static_cast<double>(key_char_px * chars_of(t)) + 24;
    // An entry that is first in its row stays there even if too wide; moving it would only leave
    // an empty row.
    if (x > 40 && x + w > width - 20) {
      x = 40;
      ky += 18;
    }
    const double mid = ky - 4;
    switch (e.mark) {
      case key_entry::line:
        key_ += "<line" + attr("x1", svg_num(x)) + attr("y1", svg_num(mid)) + attr("x2", svg_num(x + 32)) +
                attr("y2", svg_num(mid)) + attr("stroke", e.colour) + " stroke-width=\"2\"" +
                (e.dash.empty() ? "" : attr("stroke-dasharray", e.dash)) + "/>\n";
        break;
      case key_entry::ring:
        key_ += "<circle" + attr("cx", svg_num(x + 16)) + attr("cy", svg_num(mid)) + " r=\"6\" fill=\"none\"" +
                attr("stroke", e.colour) + " stroke-width=\"2\"/>\n";
        break;
      case key_entry::box:
        key_ += "<rect" + attr("x", svg_num(x + 6)) + attr("y", svg_num(mid - 6)) + " width=\"20\" height=\"12\"" +
                attr("fill", e.colour) + "/>\n";
        break;
    }
    key_ += "<text" + attr("x", svg_num(x + 40)) + attr("y", svg_num(ky)) + " font-size=\"12\">" + markup(t) +
            "</text>\n";
    x += w;
  }
  height_ = static_cast<int>(std::ceil(key.empty() ? bottom_ + 52 : ky + 14));
}

void svg_canvas::text(double x, double y, std::string_view t, const char* anchor, int size, const std::string& fill,
                      bool turn) {
  // Size 12 and black are left out because they are already in force: done() sets the font size on
  // the root element, and black is SVG's default fill. Turned text rotates about its own anchor,
  // so x and y mean the same either way.
  body_ += "<text" + attr("x", svg_num(x)) + attr("y", svg_num(y)) + attr("text-anchor", anchor) +
           (size != 12 ? attr("font-size", std::to_string(size)) : "") + (fill != "#000000" ? attr("fill", fill) : "") +
           (turn ? attr("transform", "rotate(-90 " + svg_num(x) + " " + svg_num(y) + ")") : "") + ">" +
           markup(visible(t)) + "</text>\n";
}

void svg_canvas::line(double x1, double y1, double x2, double y2, const std::string& stroke, double width,
                      const std::string& dash) {
  body_ += "<line" + attr("x1", svg_num(x1)) + attr("y1", svg_num(y1)) + attr("x2", svg_num(x2)) +
           attr("y2", svg_num(y2)) + attr("stroke", stroke) + (width != 1 ? attr("stroke-width", svg_num(width)) : "") +
           (dash.empty() ? "" : attr("stroke-dasharray", dash)) + "/>\n";
}

void svg_canvas::rect(double x, double y, double w, double h, const std::string& fill, const std::string& stroke) {
  body_ += "<rect" + attr("x", svg_num(x)) + attr("y", svg_num(y)) + attr("width", svg_num(w)) +
           attr("height", svg_num(h)) + attr("fill", fill) + (stroke.empty() ? "" : attr("stroke", stroke)) + "/>\n";
}

void svg_canvas::circle(double x, double y, double r, const std::string& fill, const std::string& stroke,
                        double width) {
  body_ += "<circle" + attr("cx", svg_num(x)) + attr("cy", svg_num(y)) + attr("r", svg_num(r)) + attr("fill", fill) +
           (stroke.empty() ? "" : attr("stroke", stroke) + attr("stroke-width", svg_num(width))) + "/>\n";
}

void svg_canvas::path(const std::string& d, const std::string& stroke, double width, const std::string& dash) {
  // A line whose points were all gaps has no path data, and adds no element.
  if (d.empty()) return;
  body_ += "<path" + attr("d", d) + " fill=\"none\"" + attr("stroke", stroke) + attr("stroke-width", svg_num(width)) +
           " stroke-linejoin=\"round\"" + (dash.empty() ? "" : attr("stroke-dasharray", dash)) + "/>\n";
}

void svg_canvas::shape(const std::string& d, const std::string& fill) {
  if (!d.empty()) body_ += "<path" + attr("d", d) + attr("fill", fill) + "/>\n";
}

void svg_canvas::x_axis(const svg_scale& s, const std::vector<tick>& ticks, const std::string& label, bool grid) {
  // A tick's label too near the one before it is left out, that none
  // runs into another.
  double last = -1e9;
  for (const tick& t : ticks) {
    if (!s.holds(t.at)) continue;
    const double x = s.at(t.at);
    // Half a pixel of tolerance keeps a tick that falls on the plot's edge but for rounding.
    if (x < left_ - 0.5 || x > right_ + 0.5) continue;
    if (grid) line(x, top_, x, bottom_, "#dddddd");
    line(x, bottom_, x, bottom_ + 5, "#000000");
    const double w = static_cast<double>(key_char_px * chars_of(t.text));
    // Only the label is skipped; grid line and tick mark are already drawn. With the last label
    // ending at 100, a two-digit one centred at 110 starts at 103, short of the 106 it needs.
    if (x - w / 2 < last + 6) continue;
    text(x, bottom_ + 18, t.text);
    last = x + w / 2;
  }
  text((left_ + right_) / 2, bottom_ + 40, label);
}

void svg_canvas::y_axis(const svg_scale& s, const std::vector<tick>& ticks, const std::string& label, bool right,
                        bool grid) {
  // The sign of `out` mirrors the tick marks and label offsets, so one body serves both sides.
  const double at = right ? right_ : left_, out = right ? 5 : -5;
  double last = 1e9;
  for (const tick& t : ticks) {
    if (!s.holds(t.at)) continue;
    const double y = s.at(t.at);
    if (y < top_ - 0.5 || y > bottom_ + 0.5) continue;
    if (grid) line(left_, y, right_, y, "#dddddd");
    line(at, y, at + out, y, "#000000");
    // Measured from the last label written, not the last tick, and as a distance, so ticks may
    // come in rising or falling order.
    if (std::fabs(y - last) < 14) continue;
    text(at + out * 1.6, y + 4, t.text, right ? "start" : "end");
    last = y;
  }
  const double x = right ? right_ + 66 : left_ - 62;
  text(x, (top_ + bottom_) / 2, label, "middle", 12, "#000000", true);
}

void svg_canvas::frame() {
  body_ += "<rect" + attr("x", svg_num(left_)) + attr("y", svg_num(top_)) + attr("width", svg_num(right_ - left_)) +
           attr("height", svg_num(bottom_ - top_)) + " fill=\"none\" stroke=\"#000000\"/>\n";
}

std::string svg_canvas::done() const {
  const std::string w = std::to_string(width_), h = std::to_string(height_);
  // The viewBox carries the pixel layout while the width of 100% lets the page scale it. The white
  // background comes first so that it lies beneath the rest.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + w + " " + h +
         "\" width=\"100%\" role=\"img\" style=\"font-family:sans-serif;font-size:12px\">\n<title>" +
         markup(visible(title_)) + "</title>\n<rect width=\"" + w + "\" height=\"" + h + "\" fill=\"#ffffff\"/>\n" +
         head_ + body_ + key_ + "</svg>\n";
}

void svg_path::to(double x, double y) {
  // With the pen up the point starts a new stretch with M; otherwise L joins it to the last one.
  // Two calls give "M1.0 2.0 L3.0 4.0".
  d_ += (d_.empty() ? "" : " ") + std::string(pen_ ? "L" : "M") + svg_num(x) + " " + svg_num(y);
  pen_ = true;
  y_ = y;
}

void svg_path::step(double x, double y) {
  // Goes across at the old height first, then up or down: from (0, 5), a step to (10, 8) passes
  // through (10, 5). With the pen up there is no old height to hold, so it just starts there.
  if (pen_) to(x, y_);
  to(x, y);
}

}  // namespace sweep
