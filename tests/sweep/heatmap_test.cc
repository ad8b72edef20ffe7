#include "sweep/heatmap.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/golden.h"
#include "support/scratch.h"
#include "sweep/charts.h"
#include "sweep/gnuplot.h"

namespace {

// A read mix's map of two counts by two sizes, the larger count's 64 KiB
// cell missing, on a device whose name tries to end the block of texts and
// to run a command.
sweep::heatmap small_map() {
  sweep::heatmap h;
  h.read_pct = 70;
  h.rand_pct = 100;
  h.fields = {"70", "100", "4096", "0", "65536", "7", "1000"};
  h.devices = "/d/x'y\nEOD\nsystem('touch /tmp/owned')";
  h.copies = {1, 4};
  h.sizes = {4096, 65536};
  h.cells = {{21300, 83.2, 0.094}, {2710, 169.4, 1.25}, {80100, 312.9, 0.41}, {}};
  return h;
}

}  // namespace

// The script of a small grid, exactly: each text the user's only in the
// block of texts, the missing cell drawn as such in each of the three maps.
TEST(heatmap, script_of_a_small_grid) {
  expect_golden(sweep::heatmap_script({small_map()}, "/charts/out"), std::string(GOLDEN_DIR) + "/plot-heatmap.gp");
}

// A measure missing from a cell that has the others leaves that cell
// missing in its own map alone; no map, no data block of it; a measure
// missing from every cell, a map of missing cells without a colour scale.
TEST(heatmap, missing_measure_is_missing_in_its_map) {
  sweep::heatmap h = small_map();
  h.cells[1].p99_ms.reset();
  const std::string t = sweep::heatmap_script({h}, "/c/out");
  EXPECT_NE(t.find("$m1_p99_none << EOD\n1 0\n1 1\nEOD\n"), std::string::npos) << t;
  EXPECT_NE(t.find("$m1_ops_none << EOD\n1 1\nEOD\n"), std::string::npos) << t;
  EXPECT_EQ(sweep::heatmap_script({}, "/c/out").find("<< EOD\n$"), std::string::npos);
  // A measure no cell has: every cell missing, and no colour scale.
  for (sweep::heat_cell& c : h.cells) c.p99_ms.reset();
  const std::string none = sweep::heatmap_script({h}, "/c/out");
  EXPECT_NE(none.find("$m1_p99_none << EOD\n0 0\n1 0\n0 1\n1 1\nEOD\n"), std::string::npos) << none;
  EXPECT_EQ(none.find("$m1_p99 << "), std::string::npos) << none;
  EXPECT_NE(none.find("unset colorbox\nset style fill solid 1 border linecolor rgb '#ffffff'\n"
                      "plot $m1_p99_none "),
            std::string::npos)
      << none;
  EXPECT_EQ(t.find("unset colorbox"), std::string::npos) << t;
}

// The log colour scale: its ends, its middle at the geometric mean, values
// beyond it kept at its ends, and a scale of one value in its middle.
TEST(heatmap, level_on_log_scale) {
  struct {
    double v, lo, hi, want;
  } cases[] = {
      {10, 10, 1000, 0},     {1000, 10, 1000, 1},  {100, 10, 1000, 0.5}, {5, 10, 1000, 0},
      {5000, 10, 1000, 1},   {0, 10, 1000, 0},     {-3, 10, 1000, 0},    {7, 7, 7, 0.5},
      {31.6227766, 1, 1000, 0.5},
  };
  for (const auto& c : cases) EXPECT_NEAR(sweep::heat_level(c.v, c.lo, c.hi), c.want, 1e-6) << c.v;
}

// The fill runs dark to light through the palette's stops; the text on
// it is white on the dark end and black on the light, at every level.
TEST(heatmap, fill_and_its_text) {
  struct {
    double level;
    sweep::rgb fill, text;
  } cases[] = {
      {0, 0x440154, 0xffffff},   {-1, 0x440154, 0xffffff}, {0.25, 0x3b528b, 0xffffff},
      {0.5, 0x21918c, 0x000000}, {0.125, 0x402a70, 0xffffff}, {1, 0xfde725, 0x000000},
      {2, 0xfde725, 0x000000},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sweep::heat_fill(c.level), c.fill) << c.level;
    EXPECT_EQ(sweep::heat_text(sweep::heat_fill(c.level)), c.text) << c.level;
  }
  // Whatever the level, the text is the one of the two that reads better.
  for (int k = 0; k <= 100; ++k) {
    const sweep::rgb f = sweep::heat_fill(k / 100.0);
    const auto lum = [](sweep::rgb c) {
      return 0.299 * ((c >> 16) & 0xff) + 0.587 * ((c >> 8) & 0xff) + 0.114 * (c & 0xff);
    };
    if (lum(f) < 90) {
      EXPECT_EQ(sweep::heat_text(f), 0xffffffu) << k;
    } else if (lum(f) > 170) {
      EXPECT_EQ(sweep::heat_text(f), 0x000000u) << k;
    }
  }
}

// The maps as gnuplot draws them through the list of charts: each PNG
// decodes and shows every present cell in the fill its level chose (the
// script's palette and heat_fill() agree), each SVG is well-formed, and
// the device's name ran nothing.
using heatmap_drawn = scratch;
TEST_F(heatmap_drawn, by_gnuplot) {
  const std::string gnuplot = sweep::find_gnuplot();
  if (gnuplot.empty()) {
    const char* strict = std::getenv("RAVELOR_NO_SKIP");
    if (strict != nullptr && std::string(strict) == "1") FAIL() << "no gnuplot, and RAVELOR_NO_SKIP=1";
    GTEST_SKIP() << "no gnuplot";
  }
  sweep::heatmap h = small_map();
  const std::string planted = at("ran");
  h.devices = "/d/x'y\nEOD\nsystem('touch " + planted + "')";
  sweep::chart_data d;
  d.maps = {h};
  std::string why;
  EXPECT_TRUE(sweep::draw(gnuplot, d, dir + "/out", why)) << why;
  const auto fill = [](double v, double lo, double hi) {
    char b[16];
    std::snprintf(b, sizeof b, " '#%06x'", static_cast<unsigned>(sweep::heat_fill(sweep::heat_level(v, lo, hi))));
    return std::string(b);
  };
  const struct {
    const char* file;
    std::string fills;
  } maps[] = {
      {"ops", fill(21300, 2710, 80100) + fill(2710, 2710, 80100) + fill(80100, 2710, 80100)},
      {"mibs", fill(83.2, 83.2, 312.9) + fill(169.4, 83.2, 312.9) + fill(312.9, 83.2, 312.9)},
      {"p99", fill(0.094, 0.094, 1.25) + fill(1.25, 0.094, 1.25) + fill(0.41, 0.094, 1.25)},
  };
  const std::string here = std::string(GOLDEN_DIR) + "/..";
  for (const auto& m : maps) {
    const std::string f = dir + "/out-heatmap-70read-100rand-" + m.file;
    EXPECT_EQ(std::system(("python3 " + here + "/heat_png.py " + f + ".png" + m.fills).c_str()), 0) << f;
    EXPECT_EQ(std::system(("xmllint --noout " + f + ".svg").c_str()), 0) << f;
  }
  EXPECT_FALSE(std::filesystem::exists(planted));
}
