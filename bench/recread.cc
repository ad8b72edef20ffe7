// recread <folder> <driver line file>: the copies' records in the folder
// read and judged as the sweep reads a run's, so that /usr/bin/time can
// tell the sweep's peak memory of reading long runs; prints the run's
// operations, slots and time line bins. For bench/slot-memory.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

#include "sweep/hostrun.h"
#include "sweep/hosts.h"
#include "sweep/judge.h"

// What the sweep's messages name, as the programs' host files say it.
const char* sweep::program() { return "recread"; }

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: recread <folder> <driver line file>\n");
    return 2;
  }
  sweep::host_run h;
  h.host = "here";
  h.status = 0;
  std::ifstream line(argv[2]);
  std::stringstream out;
  out << line.rdbuf();
  h.out = out.str();
  h.records = sweep::read_records(argv[1]);
  if (h.records.empty() || !h.records.front().read) {
    std::fprintf(stderr, "recread: %s: no record read\n", argv[1]);
    return 1;
  }
  h.args = h.records.front().r.args;
  const int copies = static_cast<int>(h.records.size());
  std::uint64_t ops = 0, slots = 0;
  for (const sweep::copy_record& c : h.records) {
    ops += c.r.read.ops + c.r.write.ops;
    slots += c.slots.size();
  }
  const auto iters = static_cast<std::int32_t>(ops / static_cast<std::uint64_t>(copies));
  sweep::run_result r = sweep::judge({sweep::judge_host(std::move(h), copies, iters, false)}, copies, 1);
  sweep::over_time(r, 0);
  if (!r.ok) {
    std::fprintf(stderr, "recread: %s\n", r.why.c_str());
    return 1;
  }
  std::printf("%llu operations, %llu slots, %zu bins\n", static_cast<unsigned long long>(ops),
              static_cast<unsigned long long>(slots), r.line.bins.size());
  return 0;
}
