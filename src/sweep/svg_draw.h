// What every chart drawn as SVG is made of: its canvas with its title and
// key, its axes' scales and ticks, and its marks, every text marked up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sweep/axes.h"

namespace sweep {

// A figure of the drawing: one decimal in the C locale, "-0" as "0"; a
// figure that is not finite is never drawn, and 0 stands for it.
std::string svg_num(double v);

// An axis's range on the canvas: linear, or on a log scale.
struct svg_scale {
  double lo = 0, hi = 1;    // the axis's range
  double from = 0, to = 1;  // where they are drawn
  bool log = false;
  // Where `v` is drawn.
  double at(double v) const;
  // Whether `v` can be drawn on it: finite, and above 0 on a log scale.
  bool holds(double v) const;
};

// The colour of the k-th line: dark enough to read on white and in print.
std::string line_colour(std::size_t k);

// An entry of a chart's key: its text (the user's, as it came) and its
// sample.
struct key_entry {
  enum mark_kind { line, ring, box };
  std::string text;
  std::string colour;
  mark_kind mark = line;
  std::string dash;  // the line's stroke-dasharray, "" for none
};

// A chart being drawn: its title in lines over the plot, its key in rows
// under it, and the plot's box between.
class svg_canvas {
 public:
  // A canvas `width` wide whose plot is `plot_h` high, `left` and `right`
  // its margins beside the plot.
  svg_canvas(int width, int plot_h, const std::string& title, const std::vector<key_entry>& key, int left = 80,
             int right = 40);

  // The plot's box from `l` to `r` across, of one panel of several.
  void panel(double l, double r) {
    left_ = l;
    right_ = r;
  }
  // The plot's box from `t` to `b` down, of one panel over another.
  void rows(double t, double b) {
    top_ = t;
    bottom_ = b;
  }
  double left() const { return left_; }
  double right() const { return right_; }
  double top() const { return top_; }
  double bottom() const { return bottom_; }

  // A text of the user's or ours at (x, y), its anchor "start", "middle"
  // or "end"; `turn` turns it a quarter anticlockwise about its place.
  void text(double x, double y, std::string_view t, const char* anchor = "middle", int size = 12,
            const std::string& fill = "#000000", bool turn = false);
  void line(double x1, double y1, double x2, double y2, const std::string& stroke, double width = 1,
            const std::string& dash = "");
  void rect(double x, double y, double w, double h, const std::string& fill, const std::string& stroke = "");
  void circle(double x, double y, double r, const std::string& fill, const std::string& stroke = "",
              double width = 1);
  // A path of `d` (svg_path's), unfilled.
  void path(const std::string& d, const std::string& stroke, double width = 1.5, const std::string& dash = "");

  // A shape of `d` (svg_path's, or boxes of "M x y h w v h h -w z"),
  // filled.
  void shape(const std::string& d, const std::string& fill);

  // The x axis along the plot's foot: its ticks and their labels, each's
  // grid line up the plot where `grid`, and its label under them.
  void x_axis(const svg_scale& s, const std::vector<tick>& ticks, const std::string& label, bool grid = true);
  // The y axis beside the plot, left, or right where `right`.
  void y_axis(const svg_scale& s, const std::vector<tick>& ticks, const std::string& label, bool right = false,
              bool grid = true);
  // The plot's frame, over what is drawn in it.
  void frame();

  // The whole <svg> element, its <title> the chart's.
  std::string done() const;

 private:
  int width_, height_;
  double left_, right_, top_, bottom_;
  std::string title_, head_, body_, key_;
};

// A line through points, broken where a point is none.
class svg_path {
 public:
  void to(double x, double y);
  void gap() { pen_ = false; }
  // A step to `x` at the height it is, then up or down to `y`.
  void step(double x, double y);
  const std::string& d() const { return d_; }

 private:
  std::string d_;
  bool pen_ = false;
  double y_ = 0;
};

}  // namespace sweep
