// Runs made for the sweep's tests: copies' records, a host's run of them,
// and hosts' runs judged together as the lead host judges their parts.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "record/record.h"
#include "sweep/judge.h"
#include "sweep/result.h"

namespace made {

using strings = std::vector<std::string>;

inline const strings args = {"70", "100", "4096", "0", "25600", "7", "10", "/s/x.img"};

// A copy's record: `ops` operations of 100 us, the first 7 of them reads,
// begun at `begin` ns and taking 100 us each.
inline rec::record copy(std::int64_t pid, std::int64_t begin, std::uint64_t ops = 10) {
  rec::record r;
  r.host = "node7";
  r.pid = pid;
  r.args = args;
  r.ok = true;
  r.clock = {0, begin, begin + static_cast<std::int64_t>(ops) * 100000};
  r.wall = r.clock;
  for (std::uint64_t i = 0; i < ops; ++i) {
    rec::direction& d = i < 7 ? r.read : r.write;
    ++d.ops;
    d.bytes += 4096;
    d.lat.add(100000);
  }
  return r;
}

// One host's run of `copies` with these records: its driver's status and
// output, by default the result line of 2000 ops/s.
inline sweep::host_run host(int copies, const std::vector<rec::record>& rs, int status = 0,
                            const std::string& out = "") {
  sweep::host_run h;
  h.host = "node7";
  h.time_ns = 1700000000000000000;
  h.args = args;
  h.status = status;
  char line[128];
  std::snprintf(line, sizeof line, "    %d\t            1.000\t 2000.000\t   8000.000\n", copies);
  h.out = out.empty() ? line : out;
  for (const rec::record& r : rs) h.records.push_back(sweep::read_copy(rec::file_name(r.host, r.pid), rec::to_json(r)));
  return h;
}

// A copy's record of checked reads: `checked` sectors, of them `bad`
// corrupt, and 2 unstamped; 1 write untracked.
inline rec::record checked(std::int64_t pid, std::uint64_t n, std::uint64_t bad = 0) {
  rec::record r = copy(pid, 0);
  r.verify = {true, n, 2, bad, 0, 0, 1};
  return r;
}

// A good run of these copies with the driver's ops/s and KiB/s.
inline sweep::run_result run(int repeat, double ops, double kib, std::vector<rec::record> rs) {
  sweep::run_result r;
  r.copies = static_cast<int>(rs.size());
  r.repeat = repeat;
  r.ok = true;
  r.figs[1].value = ops;
  r.figs[2].value = kib;
  r.sum = rec::summarize(rs);
  return r;
}

// A copy with one operation count per slot of 100 ms (reads of 10 us),
// its operations begun at `begin` ms and ended at `end` ms.
inline rec::record slotted(std::int64_t pid, std::int64_t begin_ms, std::int64_t end_ms, std::vector<std::uint64_t> ops) {
  rec::record r;
  r.host = "node7";
  r.pid = pid;
  r.args = args;
  r.ok = true;
  r.clock = {0, begin_ms * 1000000, end_ms * 1000000};
  r.wall = r.clock;
  r.slot_ns = 100000000;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    rec::sparse lat;
    if (ops[i]) lat.push_back({static_cast<std::uint32_t>(rec::bucket_of(10000)), ops[i]});
    r.slots.push_back({ops[i], 0, ops[i] * 4096, ops[i] * 10000, 10000 + i, lat, {}});
    r.read.ops += ops[i];
    r.read.bytes += ops[i] * 4096;
    for (std::uint64_t k = 0; k < ops[i]; ++k) r.read.lat.add(10000);
  }
  return r;
}

inline std::vector<std::uint64_t> flat(std::size_t n, std::uint64_t v) { return std::vector<std::uint64_t>(n, v); }
inline std::vector<std::uint64_t> rising(std::size_t n, std::uint64_t from, std::uint64_t by) {
  std::vector<std::uint64_t> v;
  for (std::size_t i = 0; i < n; ++i) v.push_back(from + by * i);
  return v;
}

// Each host's run judged on its own (on the wall clock where there are
// several) and the parts together, as a sweep does.
inline sweep::run_result judge(const std::vector<sweep::host_run>& hosts, int copies, int repeat, std::int32_t iters,
                               bool verify = false) {
  std::vector<sweep::host_part> parts;
  for (const sweep::host_run& h : hosts) parts.push_back(sweep::judge_host(h, copies, iters, hosts.size() > 1, verify));
  return sweep::judge(parts, copies, repeat);
}

}  // namespace made
