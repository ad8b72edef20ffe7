#include "sweep/throughput.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "sweep/csv.h"
#include "sweep/plot.h"
#include "sweep/read_back.h"
#include "sweep/written.h"

namespace {

using namespace written;

// The throughput axis shows every run: a count whose best run is far above
// its median still has its error bar within the axis, and the right axis
// of MiB/s is there only where every series moves one block size an
// operation.
TEST(throughput, throughput_axes) {
  // The fields of ops/s, KiB/s of each run: 4 KiB an operation, or 8.
  const auto csv = [](const std::vector<std::tuple<const char*, int, const char*, const char*>>& runs) {
    std::string t = sweep::csv_head();
    int k = 0;
    for (const auto& [seed, copies, ops, kib] : runs)
      t += row(seed, "/d/a.img", copies, ++k, ops, kib, "0.1", "0.2", "0.3");
    return t;
  };
  // The top of the left axis, and the right axis's label or "".
  const auto axes = [](const std::string& text, double& top, std::string& right) {
    std::vector<sweep::series> s;
    std::string why;
    ASSERT_TRUE(read_back::csv_series(text, s, why)) << why;
    const std::string t = sweep::script(s, "/c/out");
    const std::size_t at = t.find("set yrange [0:");
    ASSERT_NE(at, std::string::npos) << t;
    top = std::stod(t.substr(at + 14));
    const std::size_t y2 = t.find("set y2label '");
    right = y2 == std::string::npos ? "" : t.substr(y2 + 13, t.find('\'', y2 + 13) - y2 - 13);
  };
  struct {
    std::vector<std::tuple<const char*, int, const char*, const char*>> runs;
    double highest;
    const char* right;
  } cases[] = {
      // A median of 1000 ops/s, its best run 9000.
      {{{"7", 1, "1000.0", "4000.0"}, {"7", 1, "900.0", "3600.0"}, {"7", 1, "9000.0", "36000.0"},
        {"7", 2, "1500.0", "6000.0"}},
       9000, "MiB/s (4 KiB an operation)"},
      {{{"7", 1, "1000.0", "4000.0"}, {"8", 1, "1000.0", "4000.0"}, {"8", 2, "1800.0", "7200.0"}},
       1800, "MiB/s (4 KiB an operation)"},
      // Two workloads of 4 and 8 KiB an operation: ops/s alone.
      {{{"7", 1, "1000.0", "4000.0"}, {"8", 1, "1000.0", "8000.0"}, {"8", 2, "1800.0", "14400.0"}}, 1800, ""},
      // Within one series too.
      {{{"7", 1, "1000.0", "4000.0"}, {"7", 2, "1000.0", "8000.0"}}, 1000, ""},
  };
  for (const auto& c : cases) {
    double top = 0;
    std::string right;
    axes(csv(c.runs), top, right);
    EXPECT_GE(top, c.highest) << csv(c.runs);
    EXPECT_LT(top, c.highest * 1.5) << csv(c.runs);
    EXPECT_EQ(right, c.right) << csv(c.runs);
  }
}

}  // namespace
