#include "driver/args.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/workload.h"

namespace {

struct num_case {
  const char* text;
  bool ok;
  std::int32_t value;
};

TEST(read_num, follows_atoi_within_32_bits) {
  const num_case cases[] = {
      {"0", true, 0},
      {"254", true, 254},
      {"  12abc", true, 12},
      {"\t\n\v\f\r 7", true, 7},
      {"+42", true, 42},
      {"-1", true, -1},
      {"abc", true, 0},
      {"", true, 0},
      {"-", true, 0},
      {"+-3", true, 0},
      {" - 3", true, 0},
      {"12 34", true, 12},
      {"0x10", true, 0},
      {"0004096", true, 4096},
      {"2147483647", true, 2147483647},
      {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0},
      {"-2147483649", false, 0},
      {"99999999999999999999999999", false, 0},
      {"000000000000000000000000001", true, 1},
  };
  for (const auto& c : cases) {
    std::int32_t v = -99;
    EXPECT_EQ(rav::read_num(c.text, v), c.ok) << '"' << c.text << '"';
    if (c.ok) {
      EXPECT_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
}

// argv for the driver: the program name, then `args`.
std::vector<const char*> cmdline(const std::vector<std::string>& args) {
  static std::vector<std::string> keep;  // outlives the pointers
  keep = args;
  std::vector<const char*> v{"ravelor.exe"};
  for (const auto& a : keep) v.push_back(a.c_str());
  v.push_back(nullptr);
  return v;
}

std::vector<std::string> workload(const std::string& numprocs, int ndevs,
                                  const std::string& iters = "100",
                                  const std::string& blksz = "4096") {
  std::vector<std::string> a{"50", "0", blksz, "0", "1000", "7", iters, numprocs};
  for (int i = 0; i < ndevs; ++i) a.push_back("dev" + std::to_string(i));
  return a;
}

rav::args_verdict verdict(const std::vector<std::string>& args) {
  auto v = cmdline(args);
  rav::run_params p;
  return rav::check_args(static_cast<int>(v.size()) - 1, v.data(), p);
}

TEST(check_args, verdicts) {
  using V = rav::args_verdict;
  struct {
    std::vector<std::string> args;
    V want;
  } cases[] = {
      {{}, V::usage},
      {workload("4", 0), V::usage},     // 8 arguments
      {workload("4", 1), V::ok},        // 9
      {workload("4", 31), V::ok},       // 39
      {workload("4", 32), V::usage},    // 40
      {workload("999", 32), V::usage},  // never looked at
      {workload("254", 1), V::ok},
      {workload("255", 1), V::too_many},
      {workload("0", 1), V::ok},
      {workload("-5", 1), V::ok},
      {workload("abc", 1), V::ok},
      {workload("2147483648", 1), V::numprocs_range},
      {workload("2147483648", 1, "x", "99999999999"), V::numprocs_range},
      {workload("4", 1, "2147483648", "99999999999"), V::iters_range},
      {workload("255", 1, "2147483648"), V::too_many},
      {workload("4", 1, "100", "-2147483649"), V::blksz_range},
  };
  for (const auto& c : cases) EXPECT_EQ(verdict(c.args), c.want) << c.args.size() << " args";
}

TEST(check_args, fills_run_params) {
  auto v = cmdline({"50", "0", "4096", "0", "1000", "7", "100", "4", "D:", "E:"});
  rav::run_params p;
  ASSERT_EQ(rav::check_args(static_cast<int>(v.size()) - 1, v.data(), p), rav::args_verdict::ok);
  EXPECT_EQ(p.numprocs, 4);
  EXPECT_EQ(p.iters, 100);
  EXPECT_EQ(p.blksz, 4096);
  EXPECT_EQ(p.total_ios, 400);
  std::vector<std::string> got;
  for (int i = 0; i < p.worker_argc; ++i) got.emplace_back(p.worker_args[static_cast<std::size_t>(i)]);
  EXPECT_EQ(got, (std::vector<std::string>{"plomet.exe", "50", "0", "4096", "0", "1000", "7",
                                           "100", "D:", "E:"}));
  EXPECT_EQ(p.worker_args[static_cast<std::size_t>(p.worker_argc)], nullptr);
  // The entries are the driver's own strings, not copies.
  EXPECT_EQ(p.worker_args[1], v[1]);
  EXPECT_EQ(p.worker_args[8], v[9]);
}

TEST(check_args, worker_list_lengths) {
  for (int ndevs : {1, 31}) {
    auto v = cmdline(workload("2", ndevs));
    rav::run_params p;
    ASSERT_EQ(rav::check_args(static_cast<int>(v.size()) - 1, v.data(), p), rav::args_verdict::ok);
    EXPECT_EQ(p.worker_argc, 8 + ndevs);  // one fewer than the driver's own
  }
}

TEST(check_args, total_ios_is_wide) {
  auto v = cmdline(workload("254", 1, "2147483647"));
  rav::run_params p;
  ASSERT_EQ(rav::check_args(static_cast<int>(v.size()) - 1, v.data(), p), rav::args_verdict::ok);
  EXPECT_EQ(p.total_ios, std::int64_t{2147483647} * 254);
}

// The sweep builds the driver's command line from the layout the driver
// reads: every copy gets the workload and devices the sweep meant, and
// the driver the count.
TEST(check_args, reads_what_the_sweep_builds) {
  rav::given g;
  std::string why;
  const char* fields[] = {"ravelor-sweep", "70", "0", "512", "8", "4096", "-3", "25", "img"};
  ASSERT_TRUE(rav::read_given(9, fields, g, why)) << why;
  for (int ndevs : {1, 31}) {
    std::vector<std::string> devs;
    for (int i = 0; i < ndevs; ++i) devs.push_back("dev" + std::to_string(i));
    auto v = cmdline(rav::driver_args(g, 12, devs));
    rav::run_params p;
    ASSERT_EQ(rav::check_args(static_cast<int>(v.size()) - 1, v.data(), p), rav::args_verdict::ok) << ndevs;
    EXPECT_EQ(p.numprocs, 12);
    EXPECT_EQ(p.iters, 25);
    EXPECT_EQ(p.blksz, 512);
    std::vector<std::string> got;
    for (int i = 1; i < p.worker_argc; ++i) got.emplace_back(p.worker_args[static_cast<std::size_t>(i)]);
    EXPECT_EQ(got, rav::copy_args(g, devs)) << ndevs;
  }
}

// The refusal of an argument that would not reach the copies names it as
// the usage line does; every device is a dev.
TEST(worker_arg_name, the_usage_names) {
  const char* want[] = {"plomet.exe", "read%", "rand%", "blksz", "begin_blk", "end_blk", "seed",
                        "iters", "dev"};
  for (int at = 0; at <= 8; ++at) EXPECT_STREQ(rav::worker_arg_name(at), want[at]) << at;
  EXPECT_STREQ(rav::worker_arg_name(38), "dev");
}

}  // namespace
