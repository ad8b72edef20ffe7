// svgstat [FILE]: the SVG charts of a sweep as the page draws them, each's
// bytes and the time to draw them all. Of FILE (a sweep's CSV or JSON
// lines, read as `plot` reads it), or without one of a made sweep: COUNTS
// (default 8) counts of one workload, each an hour of 100 ms slots of
// latencies spread over some ten bands, a stall every ten minutes. With
// OUT set, each chart is written there as NAME.svg too, to be looked at.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "record/hist.h"
#include "sweep/plot.h"
#include "sweep/svg.h"

namespace {

sweep::chart_data made(int counts) {
  sweep::chart_data d;
  std::mt19937_64 rng(7);
  std::lognormal_distribution<double> lat(std::log(150000.0), 0.6);
  for (int c = 1; c <= counts; ++c) {
    sweep::lat_run r;
    r.workload = "70 100 4096 0 65536 7";
    r.devices = "/dev/sdb";
    r.fields = {"70", "100", "4096", "0", "65536", "7", ""};
    r.copies = c;
    r.runs = 1;
    r.ramp_s = 10;
    r.width_ns = 100000000;
    for (int k = 0; k < 36000; ++k) {
      sweep::slot_figures s;
      s.from_ns = std::int64_t{k} * 100000000;
      rec::hist h;
      for (int i = 0; i < 200; ++i) h.add(static_cast<std::uint64_t>(lat(rng)));
      if (k % 6000 == 5999) h.add(900000000);
      s.all.buckets = rec::sparse_of(h);
      s.all.ops = h.n;
      s.all.max_ns = h.max;
      s.all.p50_ns = h.quantile(0.5);
      s.all.p99_ns = h.quantile(0.99);
      r.each.push_back(std::move(s));
    }
    d.lat_runs.push_back(std::move(r));
  }
  return d;
}

}  // namespace

int main(int argc, char** argv) {
  sweep::chart_data d;
  if (argc > 1) {
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text(std::istreambuf_iterator<char>(in), {});
    std::string why;
    if (!sweep::read_charts(text, d, why)) {
      std::fprintf(stderr, "svgstat: %s: %s\n", argv[1], why.c_str());
      return 1;
    }
  } else {
    const char* n = std::getenv("COUNTS");
    d = made(n ? std::atoi(n) : 8);
  }
  const auto t0 = std::chrono::steady_clock::now();
  const std::vector<sweep::svg_chart> all = sweep::svg_charts(d);
  const auto t1 = std::chrono::steady_clock::now();
  std::size_t bytes = 0;
  const char* out = std::getenv("OUT");
  for (const sweep::svg_chart& c : all) {
    if (out) std::ofstream(std::string(out) + "/" + c.name + ".svg", std::ios::binary) << c.svg;
    std::printf("%-32s %9zu bytes\n", c.name.c_str(), c.svg.size());
    bytes += c.svg.size();
  }
  std::printf("%zu charts, %zu bytes in all, drawn in %.0f ms\n", all.size(), bytes,
              std::chrono::duration<double, std::milli>(t1 - t0).count());
  return 0;
}
