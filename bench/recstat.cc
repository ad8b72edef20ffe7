// recstat <folder>: the copies' records in the folder merged, as
// "<operations> <p50 us> <p99 us> <p99.9 us>"; for the benchmarks.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "record/merge.h"
#include "record/record.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recstat <folder>\n");
    return 2;
  }
  std::vector<rec::record> rs;
  for (const auto& e : std::filesystem::directory_iterator(argv[1])) {
    if (e.path().extension() != ".json" || e.path().filename().string()[0] == '.') continue;
    rec::record r;
    std::string why;
    if (!rec::load(e.path().string(), r, why)) {
      std::fprintf(stderr, "recstat: %s: %s\n", e.path().string().c_str(), why.c_str());
      return 1;
    }
    rs.push_back(std::move(r));
  }
  const rec::summary s = rec::summarize(rs);
  const rec::percentiles p = rec::percentiles_of(s.all);
  std::printf("%llu %.2f %.2f %.2f\n", static_cast<unsigned long long>(s.all.n),
              static_cast<double>(p.p50) / 1e3, static_cast<double>(p.p99) / 1e3,
              static_cast<double>(p.p999) / 1e3);
  return 0;
}
