/*
 * Writes runs as JSON lines by hand, reads them back into distributions, and searches the gnuplot
 * script made from those for the marks of a one-panel or a three-panel chart.
 */
#include "sweep/distribution.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/plot.h"
#include "sweep/read_back.h"

// The distribution has a panel for the reads and one for the writes only
// where a count's runs did both: a read-only workload's, or a write-only
// one's, is one panel of all its operations.
TEST(distribution, distribution_panels) {
  // All n operations fall in a single bucket at 100 ns, so the count and the bucket agree; a
  // direction with n of 0 has an empty bucket list.
  const auto dir = [](int n) {
    return n == 0 ? std::string("{\"ops\":0,\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":0,\"min\":0,\"max\":0,"
                                "\"sum\":0,\"sub_buckets\":64,\"buckets\":[]}}")
                  : "{\"ops\":" + std::to_string(n) + ",\"bytes\":0,\"errors\":0,\"latency_ns\":{\"count\":" +
                        std::to_string(n) + ",\"min\":100,\"max\":100,\"sum\":0,\"sub_buckets\":64,\"buckets\":[[100," +
                        std::to_string(n) + "]]}}";
  };
  // The args are the same in each run, so runs differ only in copies and directions; the closing
  // newline lets them be joined into one text.
  const auto run = [&](int copies, int reads, int writes) {
    return "{\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"100\",\"/d/a.img\"],\"copies\":" +
           std::to_string(copies) + ",\"status\":\"ok\",\"read\":" + dir(reads) + ",\"write\":" + dir(writes) + "}\n";
  };
  struct {
    std::string text;
    // Reads at 1 copy and writes at 2 stay false, as neither count has both; separate read and
    // write runs at 2 copies together make it true.
    bool three;
  } cases[] = {
      {run(1, 5, 0) + run(2, 5, 0), false},
      {run(1, 0, 5) + run(2, 0, 5), false},
      {run(1, 5, 0) + run(2, 0, 5), false},
      {run(1, 5, 0) + run(2, 5, 0) + run(2, 0, 5), true},
      {run(1, 5, 3), true},
  };
  for (const auto& c : cases) {
    std::vector<sweep::distribution> d;
    std::string why;
    ASSERT_TRUE(read_back::distributions(c.text, d, why)) << why;
    const std::string t = sweep::distribution_script(d, "/c/out");
    EXPECT_EQ(t.find("set multiplot layout 1,3 ") != std::string::npos, c.three) << c.text;
    EXPECT_EQ(t.find("set title 'reads'\n") != std::string::npos, c.three) << c.text;
    EXPECT_EQ(t.find(c.three ? " size 1500,600 " : " size 1000,600 ") != std::string::npos, true) << c.text;
    // One panel means no multiplot of any layout, which the search for 1,3 alone would miss.
    EXPECT_EQ(t.find("set multiplot") == std::string::npos, !c.three) << c.text;
  }
}
