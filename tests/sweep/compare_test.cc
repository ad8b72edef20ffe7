/*
 * Feeds the comparison of sweeps with made-up rows and checks the figures from the bottom up: the
 * t quantiles first, then the ratio and interval of two plain lists of runs. On these rest the
 * tests of whole sweeps, where rows are paired by workload and copies, rows without a partner and
 * failed ones are set apart, and differences in how the sides were measured are told. The last
 * test turns the intervals into a verdict against a threshold. The helpers build rows that differ
 * only in what a test varies, so each expected ratio can be worked by hand.
 */
#include "sweep/compare.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using sweep::ratio;
using sweep::row;

// The intervals below were worked with Python's mpmath, as
//   la, lb = logs of a and b; sa, sb = their sample variances / their n
//   df = (sa+sb)^2 / (sa^2/(na-1) + sb^2/(nb-1))
//   t = the x where 0.5 * betainc(df/2, 1/2, 0, df/(df+x^2)) = 0.025
//   ratio = exp(mean(lb)-mean(la)), bounds = exp(mean(lb)-mean(la) -/+ t*sqrt(sa+sb))
TEST(compare, t_quantiles) {
  // The degrees of freedom need not be whole: the formula above gives fractions for sides of
  // unequal spread, hence the 4.5.
  const struct {
    double df, t;
  } cases[] = {{1, 12.7062047362}, {2, 4.30265272975}, {4.5, 2.6589123472},
               {8, 2.3060041352},  {30, 2.0422724563}, {1000, 1.96233908083}};
  for (const auto& c : cases) {
    EXPECT_NEAR(sweep::t_quantile(0.975, c.df), c.t, 1e-8) << c.df;
    // The distribution is symmetric about 0, so the lower quantile must be the upper one negated.
    EXPECT_NEAR(sweep::t_quantile(0.025, c.df), -c.t, 1e-8) << c.df;
  }
}

TEST(compare, ratios_and_intervals) {
  // As an input this is a run without a figure; as an expected value or bound it means there must
  // be none.
  const double nan = std::nan("");
  // Ratios are of geometric means, so bounds lie symmetrically in the logarithm: in the first case
  // 0.7126 x 0.8981 = 0.64, which is 0.8 squared. A run of 0 has no logarithm and must be dropped
  // like a NaN, leaving {100, 100} against {50, 50}.
  const struct {
    const char* what;
    std::vector<double> a, b;
    double value, lo, hi;
    bool real;
  } cases[] = {
      {"a clear 20% slowdown of 5 repeats", {1000, 1100, 900, 1050, 950}, {800, 880, 720, 840, 760}, 0.8,
       0.7126083993708682, 0.8981089762133437, true},
      {"the same 20% slowdown, less spread", {1000, 1010, 990, 1005, 995}, {800, 808, 792, 804, 796}, 0.8,
       0.7908286579601101, 0.8092777032775169, true},
      {"a ratio of exactly 1 with spread", {90, 110, 100}, {110, 90, 100}, 1, 0.7964817330785272,
       1.2555215750332938, false},
      {"sides of other sizes and spreads", {10, 12, 11}, {20, 25, 22, 21}, 1.9985346603125738, 1.6559239011276772,
       2.4120316070990353, true},
      {"no spread and no difference", {100, 100}, {100, 100}, 1, 1, 1, false},
      {"no spread, a difference", {100, 100}, {90, 90, 90}, 0.9, 0.9, 0.9, true},
      {"one run on a side: no interval", {100}, {80, 82}, std::sqrt(80.0 * 82) / 100, nan, nan, false},
      {"runs too short to time left out", {100, nan, 0, 100}, {50, 50}, 0.5, 0.5, 0.5, true},
      {"a side of none", {nan}, {100, 101}, nan, nan, nan, false},
  };
  for (const auto& c : cases) {
    const ratio r = sweep::ratio_of(c.a, c.b);
    // NaN is near nothing, itself included, so a missing value has to be asked for separately.
    if (std::isnan(c.value)) {
      EXPECT_FALSE(r.has_value()) << c.what;
    } else {
      EXPECT_NEAR(r.value, c.value, 1e-12) << c.what;
    }
    EXPECT_EQ(r.has_interval(), !std::isnan(c.lo)) << c.what;
    if (r.has_interval()) {
      EXPECT_NEAR(r.lo, c.lo, 1e-9) << c.what;
      EXPECT_NEAR(r.hi, c.hi, 1e-9) << c.what;
    }
    // A difference is real only if the interval leaves out 1: [0.9, 0.9] does, [1, 1] does not,
    // and a ratio of 0.81 without an interval does not count either.
    EXPECT_EQ(r.real(), c.real) << c.what;
  }
}

// A good run of a sweep: ops/s `ops`, KiB/s of 4 KiB blocks, p99 `p99_ns`.
row run(int copies, double ops, std::uint64_t p99_ns = 2000000, const char* blksz = "4096") {
  row r;
  r.ok = true;
  // The end block is exclusive: 25600 here is shown as "blocks 0-25599" in the key texts. The seed
  // is at index 5.
  r.workload = {"70", "100", blksz, "0", "25600", "7", "10"};
  r.devices = {"/dev/loop3"};
  r.copies = copies;
  // For 1000 ops/s these are 1, 1000 and 4000.
  r.driver = {{{1000 / ops, ""}, {ops, ""}, {ops * 4, ""}}};
  rec::percentiles p;
  p.p50 = p99_ns / 2;
  p.p99 = p99_ns;
  r.lat = p;
  r.version = "1.03";
  return r;
}

// Its 1 ops/s is far from the other runs' figures, so a failed row let into a mean would show at
// once in the ratio.
row failed(int copies) {
  row r = run(copies, 1);
  r.ok = false;
  r.lat.reset();
  return r;
}

std::vector<std::string> keys(const std::vector<sweep::pair_figures>& ps) {
  std::vector<std::string> out;
  for (const auto& p : ps) out.push_back(sweep::key_text(p.key));
  return out;
}

TEST(compare, pairs_by_workload_and_copies) {
  // A has 1 and 2 copies of 4 KiB and 1 of 8 KiB, a failed run; B has 2 and
  // 4 copies of 4 KiB, on another device, and 1 of 8 KiB, two failed.
  sweep::labelled a{"before", {run(1, 1000), run(2, 1800), run(2, 1900), run(1, 500, 2000000, "8192"), failed(1)}};
  // The failed run of 1 copy has a good 4 KiB partner in A, yet must make no pair: that count is
  // expected among A's alone.
  sweep::labelled b{"after", {run(2, 1500), failed(2), run(4, 3000), run(1, 450, 2000000, "8192"), failed(1)}};
  for (row& r : b.rows) r.devices = {"/dev/nvme0n1"};
  const sweep::comparison c = sweep::compare({a, b});
  EXPECT_EQ(c.baseline, "before");
  ASSERT_EQ(c.each.size(), 1u);
  const sweep::against& x = c.each[0];
  EXPECT_EQ(x.label, "after");
  EXPECT_EQ(keys(x.pairs), (std::vector<std::string>{
                               "70% reads, 100% random, 4 KiB blocks, blocks 0-25599, 2 copies",
                               "70% reads, 100% random, 8 KiB blocks, blocks 0-25599, 1 copy"}));
  EXPECT_EQ(x.pairs[0].runs_a, 2u);
  EXPECT_EQ(x.pairs[0].runs_b, 1u);
  // The geometric mean of A's two runs is about 1849.3, so the ratio is about 0.811. B's failed
  // run of 2 copies takes no part.
  EXPECT_NEAR(x.pairs[0].ops.value, 1500 / std::sqrt(1800.0 * 1900), 1e-12);
  // B has one good run here, which gives no variance to build an interval from.
  EXPECT_FALSE(x.pairs[0].ops.has_interval());
  EXPECT_EQ(x.pairs[0].devices_b, "/dev/nvme0n1");
  ASSERT_EQ(x.alone.size(), 2u);
  EXPECT_EQ(x.alone[0].of, sweep::side::a);
  EXPECT_EQ(x.alone[0].key.copies, 1);
  EXPECT_EQ(x.alone[0].key.blksz, "4096");
  EXPECT_EQ(x.alone[1].of, sweep::side::b);
  EXPECT_EQ(x.alone[1].key.copies, 4);
  // Failures are counted over the whole side, whether or not their workload found a pair.
  EXPECT_EQ(x.failed_a, 1u);
  EXPECT_EQ(x.failed_b, 2u);
  // The device's name differs, said as a mismatch, not a reason not to pair.
  ASSERT_EQ(x.mismatches.size(), 1u);
  EXPECT_EQ(x.mismatches[0].what, "devices");
  EXPECT_EQ(x.mismatches[0].a, "/dev/loop3");
  EXPECT_EQ(x.mismatches[0].b, "/dev/nvme0n1");
}

TEST(compare, each_against_the_first) {
  const sweep::labelled a{"a", {run(1, 100), run(1, 100)}}, b{"b", {run(1, 50), run(1, 50)}},
      c{"c", {run(1, 200), run(1, 200)}};
  const sweep::comparison x = sweep::compare({a, b, c});
  ASSERT_EQ(x.each.size(), 2u);
  EXPECT_EQ(x.each[0].label, "b");
  EXPECT_NEAR(x.each[0].pairs[0].ops.value, 0.5, 1e-12);
  // The baseline stays the first sweep: c against b would give 4, not 2.
  EXPECT_EQ(x.each[1].label, "c");
  EXPECT_NEAR(x.each[1].pairs[0].ops.value, 2, 1e-12);
}

TEST(compare, mismatches_of_how_they_were_measured) {
  // The two texts differ in kernel, model, logical block size and scheduler. CPU, physical block
  // size and write cache agree, so the list below must not name them.
  const std::string about_a =
      R"([{"host":"h","system":"Linux 6.1.0 x86_64","cpu":{"model":"Xeon","count":8},"devices":[{"path":"/dev/sdb","model":"Disk A","logical_block_size":512,"physical_block_size":4096,"scheduler":"none","write_cache":"write back"}]}])";
  const std::string about_b =
      R"([{"host":"h","system":"Linux 6.5.0 x86_64","cpu":{"model":"Xeon","count":8},"devices":[{"path":"/dev/sdb","model":"Disk B","logical_block_size":4096,"physical_block_size":4096,"scheduler":"mq-deadline","write_cache":"write back"}]}])";
  row ra = run(1, 100), rb = run(1, 100);
  ra.about = about_a;
  rb.about = about_b;
  rb.verify.on = true;
  rb.version = "1.04";
  rb.asked.seconds = 10;
  ra.transfers = {{"/dev/sdb", rec::buffering::direct}};
  rb.transfers = {{"/dev/sdb", rec::buffering::no_direct}};
  rb.workload[5] = "8";  // the seed
  const sweep::comparison c = sweep::compare({{"a", {ra}}, {"b", {rb}}});
  std::vector<std::string> said;
  for (const sweep::mismatch& m : c.each[0].mismatches) said.push_back(m.what + ": " + m.a + " / " + m.b);
  // The order is checked too. Block sizes read logical/physical, and both sides' device path is
  // the same, so no "devices" entry appears.
  EXPECT_EQ(said, (std::vector<std::string>{"kernel: Linux 6.1.0 x86_64 / Linux 6.5.0 x86_64",
                                            "device model: Disk A / Disk B", "scheduler: none / mq-deadline",
                                            "device block size: 512/4096 / 4096/4096",
                                            "seed: 7 / 8", "--seconds: none / 10",
                                            "--verify: off / on", "transfers: direct / buffered",
                                            "version: 1.03 / 1.04"}));
}

TEST(compare, fails_only_beyond_the_threshold) {
  // 20% slower with an interval of [0.791, 0.809]; p99 up 25% with no
  // spread, its interval the ratio alone.
  std::vector<row> a, b;
  for (const double x : {1000, 1010, 990, 1005, 995}) {
    a.push_back(run(1, x, 2000000));
    // Scaling every run by the same 0.8 keeps the spread of the logarithms equal on both sides.
    b.push_back(run(1, x * 0.8, 2500000));
  }
  const sweep::comparison c = sweep::compare({{"a", a}, {"b", b}});
  const sweep::against& x = c.each[0];
  EXPECT_EQ(sweep::slower(x, 0.05).size(), 1u);
  // The whole interval must lie below 1 minus the threshold: its upper end, 0.8093, is just under
  // 0.81.
  EXPECT_EQ(sweep::slower(x, 0.19).size(), 1u);
  EXPECT_EQ(sweep::slower(x, 0.2).size(), 0u) << "its interval reaches above 0.8";
  EXPECT_EQ(sweep::slower(x, 0.25).size(), 0u);
  // For p99 the lower end counts: 1.25 is above 1.1 but not above 1.3.
  EXPECT_EQ(sweep::p99_up(x, 0.1).size(), 1u);
  EXPECT_EQ(sweep::p99_up(x, 0.3).size(), 0u);
  // The other way about: faster, and p99 down.
  const sweep::comparison back = sweep::compare({{"b", b}, {"a", a}});
  // With the sides swapped the ops/s ratio is about 1.25 and that of p99 0.8, so even a threshold
  // of 0 finds nothing.
  EXPECT_EQ(sweep::slower(back.each[0], 0).size(), 0u);
  EXPECT_EQ(sweep::p99_up(back.each[0], 0).size(), 0u);
}

}  // namespace
