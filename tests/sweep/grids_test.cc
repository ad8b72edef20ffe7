#include "sweep/grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "record/merge.h"
#include "sweep/csv.h"
#include "sweep/jsonl.h"
#include "sweep/plot.h"
#include "sweep/runs.h"

namespace {

// A run's row: `read`% reads, `rand`% random, blocks of `bs` over `bytes`
// from the start of `dev`, the driver's `ops` ops/s (and the KiB/s of
// them), 100 reads, 95 of `us` microseconds and 5 of three times as long,
// so that the p99 is no other percentile; failed where `ops` is 0.
struct run {
  int read, rand;
  std::uint32_t bs;
  int copies;
  double ops;
  std::uint64_t us = 100;
  const char* dev = "/d/a.img";
  const char* seed = "7";
  std::uint64_t bytes = 1048576;
  const char* iters = "100";
  std::int64_t seconds = 0;
};

sweep::row row_of(const run& u) {
  sweep::run_result r = good_run();
  r.args = {std::to_string(u.read), std::to_string(u.rand), std::to_string(u.bs), "0",
            std::to_string(u.bytes / u.bs), u.seed, u.iters, u.dev};
  r.copies = u.copies;
  r.asked = {100, u.seconds, 0};
  if (u.ops == 0) {
    r.ok = false;
    r.why = "copy 3 failed";
    return sweep::row_of(r);
  }
  const auto text = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.3f", v);
    return std::string(b);
  };
  const double kib = u.ops * u.bs / 1024;
  r.figs = {{{1000 / u.ops, text(1000 / u.ops)}, {u.ops, text(u.ops)}, {kib, text(kib)}}};
  r.sum = {};
  for (int k = 0; k < 100; ++k) {
    r.sum.read.lat.add((k < 95 ? 1 : 3) * u.us * 1000);
    r.sum.all.add((k < 95 ? 1 : 3) * u.us * 1000);
  }
  r.sum.read.ops = 100;
  r.sum.read.bytes = 100 * u.bs;
  return sweep::row_of(r);
}

// The p99 (ms) of the operations of runs of these latencies (us), as
// row_of makes them.
double p99_of(std::vector<std::uint64_t> us) {
  rec::hist h;
  for (const std::uint64_t u : us)
    for (int k = 0; k < 100; ++k) h.add((k < 95 ? 1 : 3) * u * 1000);
  return static_cast<double>(rec::percentiles_of(h).p99) / 1e6;
}

// A matrix of 2 mixes x 2 sizes x 2 counts on /d/a.img, with repeats, a
// cell whose runs all failed and one with a failed run; the same region
// at 64 KiB over 16 MiB, another family of one size; a plain sweep of
// another seed; a matrix on /d/b.img; one of --seconds whose runs took
// iters of their own, and the same asked for 3 s, another family of one
// size. The size of /d/b.img whose every run failed is a column still.
const std::vector<run> matrix = {
    {70, 100, 4096, 1, 1000},  {70, 100, 4096, 1, 1200, 300}, {70, 100, 4096, 1, 900, 200},
    {70, 100, 4096, 2, 1800},  {70, 100, 4096, 2, 2000, 900}, {70, 100, 65536, 1, 0},
    {70, 100, 65536, 1, 0},    {70, 100, 65536, 2, 0},        {70, 100, 65536, 2, 300, 2000},
    {0, 0, 65536, 2, 400},     {0, 0, 4096, 1, 5000, 50},     {0, 0, 65536, 1, 350},
    {0, 0, 4096, 2, 9000, 80},
    {70, 100, 65536, 1, 777, 100, "/d/a.img", "7", 16777216},
    {70, 100, 4096, 1, 1000, 100, "/d/a.img", "9"},  {70, 100, 4096, 2, 1900, 100, "/d/a.img", "9"},
    {70, 100, 4096, 1, 1100, 100, "/d/b.img"}, {70, 100, 8192, 1, 600, 100, "/d/b.img"},
    {70, 100, 16384, 1, 0, 100, "/d/b.img"},
    {70, 100, 4096, 1, 2100, 100, "/d/c.img", "7", 1048576, "4012", 2},
    {70, 100, 8192, 1, 1300, 100, "/d/c.img", "7", 1048576, "3977", 2},
    {70, 100, 8192, 2, 1500, 100, "/d/c.img", "7", 1048576, "5121", 3},
};

// The maps of those rows as the charts get them: from the rows as the
// live sweep adds them, from their CSV and from their JSON lines.
enum class from { live, csv, json };
bool maps_of(from how, const std::vector<run>& runs, sweep::chart_data& d, std::string& why) {
  sweep::chart_maker m;
  std::string csv = sweep::csv_head(), json;
  for (const run& u : runs) {
    const sweep::row r = row_of(u);
    m.add(r);
    csv += sweep::csv_row(r);
    json += sweep::json_row(r);
  }
  return how == from::live ? m.made(d, why) : sweep::read_charts(how == from::csv ? csv : json, d, why);
}

// Each family of several sizes apart, numbered as there are several; a
// map a read mix and random share, its rows the counts and its columns
// the sizes; each cell of its good runs, the medians of the driver's
// figures and the p99 of all their operations together (of a CSV, which
// has no histograms, the median of the runs' p99s); missing where every
// run failed. Alike from the rows, their CSV and their JSON lines.
TEST(grids, maps_of_the_families) {
  const std::optional<double> none;
  struct cell {
    int copies;
    std::uint32_t bs;
    std::optional<double> ops, mibs, p99, csv_p99;
  };
  struct map {
    int family, read, rand;
    const char* devices;
    const char* iters;  // as the title names them
    std::vector<int> copies;
    std::vector<std::uint64_t> sizes;
    std::vector<cell> cells;
  };
  const map want[] = {
      {1, 0, 0, "/d/a.img", "100", {1, 2}, {4096, 65536},
       {{1, 4096, 5000, 5000.0 * 4 / 1024, p99_of({50}), p99_of({50})},
        {1, 65536, 350, 350.0 * 64 / 1024, p99_of({100}), p99_of({100})},
        {2, 4096, 9000, 9000.0 * 4 / 1024, p99_of({80}), p99_of({80})},
        {2, 65536, 400, 400.0 * 64 / 1024, p99_of({100}), p99_of({100})}}},
      {1, 70, 100, "/d/a.img", "100", {1, 2}, {4096, 65536},
       {{1, 4096, 1000, 4000.0 / 1024, p99_of({100, 300, 200}), p99_of({200})},
        {1, 65536, none, none, none, none},
        {2, 4096, 1900, 7600.0 / 1024, p99_of({100, 900}), (p99_of({100}) + p99_of({900})) / 2},
        {2, 65536, 300, 300.0 * 64 / 1024, p99_of({2000}), p99_of({2000})}}},
      {2, 70, 100, "/d/b.img", "100", {1}, {4096, 8192, 16384},
       {{1, 4096, 1100, 4400.0 / 1024, p99_of({100}), p99_of({100})},
        {1, 8192, 600, 600.0 * 8 / 1024, p99_of({100}), p99_of({100})},
        {1, 16384, none, none, none, none}}},
      {3, 70, 100, "/d/c.img", "", {1}, {4096, 8192},
       {{1, 4096, 2100, 8400.0 / 1024, p99_of({100}), p99_of({100})},
        {1, 8192, 1300, 1300.0 * 8 / 1024, p99_of({100}), p99_of({100})}}},
  };
  for (const from how : {from::live, from::csv, from::json}) {
    SCOPED_TRACE(how == from::live ? "live" : how == from::csv ? "csv" : "json");
    sweep::chart_data d;
    std::string why;
    ASSERT_TRUE(maps_of(how, matrix, d, why)) << why;
    ASSERT_EQ(d.maps.size(), std::size(want));
    for (std::size_t i = 0; i < d.maps.size(); ++i) {
      const sweep::heatmap& h = d.maps[i];
      const map& w = want[i];
      SCOPED_TRACE(i);
      EXPECT_EQ(h.family, w.family);
      EXPECT_EQ(h.read_pct, w.read);
      EXPECT_EQ(h.rand_pct, w.rand);
      EXPECT_EQ(h.devices, w.devices);
      EXPECT_EQ(h.fields, (std::vector<std::string>{std::to_string(w.read), std::to_string(w.rand), "4096", "0",
                                                    "256", "7", w.iters}));
      EXPECT_EQ(h.copies, w.copies);
      EXPECT_EQ(h.sizes, w.sizes);
      ASSERT_EQ(h.cells.size(), w.cells.size());
      for (std::size_t k = 0; k < w.cells.size(); ++k) {
        const cell& c = w.cells[k];
        const sweep::heat_cell& got = h.at(k / w.sizes.size(), k % w.sizes.size());
        SCOPED_TRACE(std::to_string(c.copies) + " copies of " + std::to_string(c.bs));
        EXPECT_EQ(h.copies[k / w.sizes.size()], c.copies);
        EXPECT_EQ(h.sizes[k % w.sizes.size()], c.bs);
        const std::optional<double> p99 = how == from::csv ? c.csv_p99 : c.p99;
        for (const auto& [g, e] : {std::pair{got.ops, c.ops}, std::pair{got.mibs, c.mibs}, std::pair{got.p99_ms, p99}}) {
          ASSERT_EQ(g.has_value(), e.has_value());
          if (e) {
            EXPECT_NEAR(*g, *e, 1e-9 * *e);
          }
        }
      }
    }
  }
}

// A sweep's own file and its maps drawn again from it are the same
// script; several families' maps are named by their numbers, one
// family's as they always were; plain sweeps, of one block size each,
// draw none.
TEST(grids, live_and_read_back_alike) {
  sweep::chart_data live, json, csv;
  std::string why;
  ASSERT_TRUE(maps_of(from::live, matrix, live, why)) << why;
  ASSERT_TRUE(maps_of(from::json, matrix, json, why)) << why;
  const std::string t = sweep::heatmap_script(live.maps, "/c/out");
  EXPECT_EQ(sweep::heatmap_script(json.maps, "/c/out"), t);
  // Several families' maps named by their numbers.
  for (const char* name : {"/c/out-heatmap-1-0read-0rand-ops.png", "/c/out-heatmap-1-70read-100rand-p99.svg",
                           "/c/out-heatmap-2-70read-100rand-mibs.png", "/c/out-heatmap-3-70read-100rand-ops.svg"})
    EXPECT_NE(t.find(std::string("\n") + name + "\n"), std::string::npos) << name;
  const std::vector<run> plain = {{70, 100, 4096, 1, 1000}, {70, 100, 4096, 2, 1800}, {0, 0, 4096, 4, 900},
                                  {70, 100, 8192, 1, 600, 100, "/d/a.img", "7", 2097152}};
  for (const from how : {from::live, from::csv, from::json}) {
    ASSERT_TRUE(maps_of(how, plain, csv, why)) << why;
    EXPECT_TRUE(csv.maps.empty());
  }
  const std::vector<run> one = {{70, 100, 4096, 1, 1000}, {70, 100, 8192, 1, 600}};
  ASSERT_TRUE(maps_of(from::csv, one, csv, why)) << why;
  ASSERT_EQ(csv.maps.size(), 1u);
  EXPECT_EQ(csv.maps[0].family, 0);
  EXPECT_NE(sweep::heatmap_script(csv.maps, "/c/out").find("/c/out-heatmap-70read-100rand-ops.png"),
            std::string::npos);
}

}  // namespace

namespace {

// The other charts' lines of a matrix, whose cells ran shuffled: a
// family's by read and random percentage and block size, the families in
// the order they first appear; the seed said where it alone tells two
// lines apart.
TEST(grids, lines_by_mix_and_size) {
  const struct {
    const char* devices;
    const char* read;
    const char* blksz;
    const char* end;
    bool seed;
  } want[] = {
      {"/d/a.img", "0", "4096", "256", false},    {"/d/a.img", "0", "65536", "16", false},
      {"/d/a.img", "70", "4096", "256", true},    {"/d/a.img", "70", "65536", "16", false},
      {"/d/a.img", "70", "65536", "256", false},  {"/d/a.img", "70", "4096", "256", true},
      {"/d/b.img", "70", "4096", "256", false},   {"/d/b.img", "70", "8192", "128", false},
      {"/d/c.img", "70", "4096", "256", false},   {"/d/c.img", "70", "8192", "128", false},
      {"/d/c.img", "70", "8192", "128", false},
  };
  for (const from how : {from::live, from::csv}) {
    sweep::chart_data d;
    std::string why;
    ASSERT_TRUE(maps_of(how, matrix, d, why)) << why;
    ASSERT_EQ(d.counts.size(), std::size(want));
    for (std::size_t i = 0; i < d.counts.size(); ++i) {
      const sweep::series& s = d.counts[i];
      SCOPED_TRACE(s.workload);
      EXPECT_EQ(s.devices, want[i].devices);
      EXPECT_EQ(s.fields[0], want[i].read);
      EXPECT_EQ(s.fields[2], want[i].blksz);
      EXPECT_EQ(s.fields[4], want[i].end);
      const std::string k = sweep::key("ops/s", s, true);
      EXPECT_EQ(k.find(", seed ") != std::string::npos, want[i].seed) << k;
    }
    EXPECT_NE(sweep::key("ops/s", d.counts[5], true).find("4 KiB blocks, blocks 0-255, seed 9, 100 ops"),
              std::string::npos);
  }
}

}  // namespace
