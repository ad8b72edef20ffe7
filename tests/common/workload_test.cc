#include "common/workload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs read_workload on "plomet.exe" followed by `args`.
bool parse(const std::vector<std::string>& args, rav::workload& p, std::string& why) {
  std::vector<const char*> v{"plomet.exe"};
  for (const auto& a : args) v.push_back(a.c_str());
  v.push_back(nullptr);
  return rav::read_workload(static_cast<int>(v.size()) - 1, v.data(), p, why);
}

// The workload 50 0 4096 0 1000 7 100 img, with argument `i` (1-based)
// replaced by `text`.
std::vector<std::string> with(int i, const std::string& text) {
  std::vector<std::string> a{"50", "0", "4096", "0", "1000", "7", "100", "img"};
  a[static_cast<std::size_t>(i - 1)] = text;
  return a;
}

TEST(read_workload, reads_a_workload) {
  rav::workload p;
  std::string why;
  // The devices point into the argument strings, which must outlive `p`.
  const std::vector<std::string> args{"70", "25", "65536", "16", "48", "-1", "2147483647", "a", "b"};
  ASSERT_TRUE(parse(args, p, why)) << why;
  EXPECT_EQ(p.read_pct, 70);
  EXPECT_EQ(p.rand_pct, 25);
  EXPECT_EQ(p.blksz, 65536u);
  EXPECT_EQ(p.begin_blk, 16u);
  EXPECT_EQ(p.end_blk, 48u);
  EXPECT_EQ(p.seed, 0xffffffffu);
  EXPECT_EQ(p.iters, 2147483647u);
  ASSERT_EQ(p.ndevs, 2);
  EXPECT_STREQ(p.devs[0], "a");
  EXPECT_STREQ(p.devs[1], "b");
}

TEST(read_workload, device_counts) {
  for (int ndevs : {0, 1, 31, 32}) {
    std::vector<std::string> a{"50", "0", "4096", "0", "1000", "7", "100"};
    for (int i = 0; i < ndevs; ++i) a.push_back("dev" + std::to_string(i));
    rav::workload p;
    std::string why;
    const bool want = ndevs >= 1 && ndevs <= 31;  // 8 to 38 arguments
    EXPECT_EQ(parse(a, p, why), want) << ndevs << " devices";
    if (want) {
      EXPECT_EQ(p.ndevs, ndevs);
    } else {
      EXPECT_NE(why.find("arguments, want 8 to 38"), std::string::npos) << why;
    }
  }
}

TEST(read_workload, accepts_the_edges) {
  const std::vector<std::string> cases[] = {
      with(1, "0"), with(1, "100"), with(2, "0"), with(2, "100"), with(3, "1"),
      with(3, "2147483647"),
      with(3, "0004096"),  // the driver reads 4096 as well
      with(4, "999"),      // one block: 999 to 1000
      with(5, "1"), with(6, "0"), with(6, "4294967295"), with(6, "-2147483648"), with(7, "0"),
      // The largest ranges: the last block of 4096 bytes that ends within
      // 2^63 - 1, and a range that ends on it exactly (7 x 1317624576693539401).
      with(5, "2251799813685247"),
      {"50", "0", "7", "0", "1317624576693539401", "7", "100", "img"},
  };
  for (const auto& c : cases) {
    rav::workload p;
    std::string why;
    EXPECT_TRUE(parse(c, p, why)) << testing::PrintToString(c) << ": " << why;
  }
}

TEST(read_workload, names_each_bad_argument) {
  struct {
    std::vector<std::string> args;
    const char* msg;
  } cases[] = {
      {with(1, "101"), "read% 101 is out of range 0 to 100"},
      {with(1, "-1"), "read% '-1' is not a whole number"},
      {with(1, "fifty"), "read% 'fifty' is not a whole number"},
      {with(1, ""), "read% '' is not a whole number"},
      {with(2, "100x"), "rand% '100x' is not a whole number"},
      {with(2, " 5"), "rand% ' 5' is not a whole number"},
      {with(3, "0"), "blksz 0 is out of range 1 to 2147483647"},
      {with(3, "2147483648"), "blksz 2147483648 is out of range 1 to 2147483647"},
      {with(3, "+4096"), "blksz '+4096' is not a whole number"},  // atoi reads it, we do not
      {with(3, "4k"), "blksz '4k' is not a whole number"},        // atoi would read 4
      {with(3, "  12abc"), "blksz '  12abc' is not a whole number"},
      {with(4, "1000"), "begin_blk 1000 is not below end_blk 1000"},
      {with(4, "-1"), "begin_blk '-1' is not a whole number"},
      {with(5, "0"), "end_blk 0 is out of range 1 to 9223372036854775807"},
      {with(5, "99999999999999999999"), "end_blk 99999999999999999999 is out of range"},
      {with(5, "2251799813685248"), "end_blk 2251799813685248 x blksz 4096 is beyond the largest"},
      {with(6, "4294967296"), "seed '4294967296' is not a 32-bit whole number"},
      {with(6, "-2147483649"), "seed '-2147483649' is not a 32-bit whole number"},
      {with(6, "seven"), "seed 'seven' is not a 32-bit whole number"},
      {with(7, "-5"), "iters '-5' is not a whole number"},
      {with(7, "2147483648"), "iters 2147483648 is out of range 0 to 2147483647"},
      {with(7, "1e6"), "iters '1e6' is not a whole number"},
      {with(8, ""), "device 1 is an empty name"},
  };
  for (const auto& c : cases) {
    rav::workload p;
    std::string why;
    EXPECT_FALSE(parse(c.args, p, why)) << c.msg;
    EXPECT_EQ(why.rfind(c.msg, 0), 0u) << "got: " << why;
    EXPECT_EQ(why.find('\n'), std::string::npos);
  }
}

}  // namespace

// A workload read from a command line: runs read_given on "ravelor-sweep"
// followed by `args`.
bool given(const std::vector<std::string>& args, rav::given& g, std::string& why) {
  std::vector<const char*> v{"ravelor-sweep"};
  for (const auto& a : args) v.push_back(a.c_str());
  return rav::read_given(static_cast<int>(v.size()), v.data(), g, why);
}

// What the copies are given and the rows show is the workload as it was
// spelt, never spelt anew; a field the sweep sets is spelt plainly.
TEST(given, keeps_the_spelling) {
  rav::given g;
  std::string why;
  ASSERT_TRUE(given({"070", "25", "0004096", "16", "48", "-1", "10", "img"}, g, why)) << why;
  EXPECT_EQ(g.w.read_pct, 70);
  EXPECT_EQ(g.w.blksz, 4096u);
  EXPECT_EQ(g.w.seed, 0xffffffffu);
  EXPECT_EQ(g.w.ndevs, 0);  // the devices are the caller's
  EXPECT_EQ(rav::copy_args(g, {"a", "b"}),
            (std::vector<std::string>{"070", "25", "0004096", "16", "48", "-1", "10", "a", "b"}));
  g.set(rav::at(rav::fid::iters), 2500);
  EXPECT_EQ(g.w.iters, 2500u);
  EXPECT_EQ(rav::driver_args(g, 4, {"a"}),
            (std::vector<std::string>{"070", "25", "0004096", "16", "48", "-1", "2500", "4", "a"}));
  // What the worker refuses is refused alike.
  EXPECT_FALSE(given({"070", "25", "0004096", "48", "16", "-1", "10", "img"}, g, why));
  EXPECT_EQ(why, "begin_blk 48 is not below end_blk 16");
}
