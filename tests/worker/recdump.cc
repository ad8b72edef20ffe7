// recdump [--time | --verify | --io] <folder>: one line for each record in
// the folder, by name, of what the worker's tests check; "tmp <name>" for a
// temporary left there; status 1 if a record cannot be read. With --time,
// the line is the record's operations over time and CPU time beside its
// totals; with --verify, the checks of its data and its error; with --io,
// how its transfers reached each device ("x.img=direct",
// "y.img=buffered:no_direct").
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "record/json.h"
#include "record/record.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const bool time = argc == 3 && std::string(argv[1]) == "--time";
  const bool verify = argc == 3 && std::string(argv[1]) == "--verify";
  const bool io = argc == 3 && std::string(argv[1]) == "--io";
  if (argc != 2 && !time && !verify && !io) {
    std::fprintf(stderr, "usage: recdump [--time | --verify | --io] <folder>\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(argv[argc - 1])) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int status = 0;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    if (f.extension() != ".json" || name[0] == '.') {
      std::printf("tmp %s\n", name.c_str());
      continue;
    }
    rec::record r;
    std::string why;
    if (!rec::load(f.string(), r, why)) {
      std::printf("bad %s: %s\n", name.c_str(), why.c_str());
      status = 1;
      continue;
    }
    if (time) {
      // The slots summed, beside the totals they must come to.
      rec::slot all;
      for (const rec::slot& t : r.slots) {
        all.reads += t.reads;
        all.writes += t.writes;
        all.bytes += t.bytes;
        all.lat_sum_ns += t.lat_sum_ns;
        if (t.lat_max_ns > all.lat_max_ns) all.lat_max_ns = t.lat_max_ns;
      }
      auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
      auto i = [](std::int64_t v) { return static_cast<long long>(v); };
      const bool last_used = r.slots.empty() || r.slots.back().reads + r.slots.back().writes > 0;
      std::printf("%s v=%d slot_ns=%lld slots=%zu last_used=%d in_slots=%llu,%llu,%llu,%llu,%llu "
                  "totals=%llu,%llu,%llu,%llu,%llu cpu=%lld,%lld clock=%lld,%lld,%lld\n",
                  r.ok ? "ok" : "failed", r.version, i(r.slot_ns), r.slots.size(), last_used,
                  u(all.reads), u(all.writes), u(all.bytes), u(all.lat_sum_ns), u(all.lat_max_ns),
                  u(r.read.ops), u(r.write.ops), u(r.read.bytes + r.write.bytes),
                  u(r.read.lat.sum + r.write.lat.sum),
                  u(r.read.lat.max > r.write.lat.max ? r.read.lat.max : r.write.lat.max),
                  i(r.cpu.user_ns), i(r.cpu.sys_ns), i(r.clock.start), i(r.clock.begin),
                  i(r.clock.end));
      continue;
    }
    if (verify) {
      const rec::checks& c = r.verify;
      auto u = [](std::uint64_t v) { return static_cast<unsigned long long>(v); };
      std::printf("%s on=%d reads=%llu checked=%llu unstamped=%llu corrupt=%llu misplaced=%llu "
                  "stale=%llu untracked=%llu error=%s\n",
                  r.ok ? "ok" : "failed", c.on, u(r.read.ops), u(c.checked), u(c.unstamped),
                  u(c.corrupt), u(c.misplaced), u(c.stale), u(c.untracked), r.error.c_str());
      continue;
    }
    if (io) {
      // As the record's JSON has it, in the record's own order.
      std::string ways;
      rec::json::value v;
      std::string w;
      if (rec::json::parse(rec::to_json(r.transfers), v, w))
        for (const rec::json::value& d : v.items) {
          const rec::json::value* reason = d.get("why");
          ways += " " + d.get("device")->text + "=" + d.get("io")->text + (reason ? ":" + reason->text : "");
        }
      std::printf("%s%s\n", r.ok ? "ok" : "failed", ways.c_str());
      continue;
    }
    std::string args;
    for (const auto& a : r.args) args += (args.empty() ? "" : " ") + a;
    const bool named = name == rec::file_name(r.host, r.pid);
    // The moments in order, on both clocks, where the operations began.
    const bool ordered = r.clock.begin == 0 ||
                         (r.clock.start <= r.clock.begin && r.clock.begin <= r.clock.end &&
                          r.wall.begin - r.wall.start == r.clock.begin - r.clock.start);
    std::printf("%s named=%d ordered=%d reads=%llu writes=%llu rbytes=%llu wbytes=%llu "
                "errors=%llu lat=%llu+%llu args=%s error=%s\n",
                r.ok ? "ok" : "failed", named, ordered,
                static_cast<unsigned long long>(r.read.ops),
                static_cast<unsigned long long>(r.write.ops),
                static_cast<unsigned long long>(r.read.bytes),
                static_cast<unsigned long long>(r.write.bytes),
                static_cast<unsigned long long>(r.read.errors + r.write.errors),
                static_cast<unsigned long long>(r.read.lat.n),
                static_cast<unsigned long long>(r.write.lat.n), args.c_str(), r.error.c_str());
  }
  return status;
}
