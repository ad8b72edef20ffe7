#include "sweep/compare_chart.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/golden.h"
#include "sweep/written.h"

namespace {

sweep::row run(int copies, double ops, std::uint64_t p99_ns) {
  sweep::row r;
  r.ok = true;
  r.workload = {"70", "100", "4096", "0", "25600", "7", "10"};
  r.devices = {"/dev/loop3"};
  r.copies = copies;
  r.driver = {{{1000 / ops, ""}, {ops, ""}, {ops * 4, ""}}};
  rec::percentiles p;
  p.p50 = p99_ns / 2;
  p.p99 = p99_ns;
  r.lat = p;
  return r;
}

// What gnuplot is given, exactly: each pair's ratios and intervals by
// copies (of one run a side, a bar of none), the side's label, which is
// the user's, in the block of texts alone.
TEST(compare_chart, ratio_script_golden) {
  sweep::labelled a{"before", {run(1, 1000, 2000000), run(1, 1100, 2100000), run(2, 1800, 3000000),
                               run(2, 1900, 3100000), run(4, 3000, 5000000)}};
  sweep::labelled b{"after\" ; system 'touch x' ; \"", {run(1, 800, 2500000), run(1, 850, 2600000),
                                                       run(2, 1500, 4000000), run(2, 1450, 4100000),
                                                       run(4, 2000, 9000000)}};
  expect_golden(sweep::ratio_script(sweep::compare({a, b}), "/charts/it's"), written::golden("compare-ratio.gp"));
}

}  // namespace
