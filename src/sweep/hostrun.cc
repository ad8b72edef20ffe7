#include "sweep/hostrun.h"

#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "common/run.h"
#include "common/workload.h"
#include "platform/diskstat.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/load.h"
#include "platform/steady.h"
#include "record/record.h"
#include "sweep/cache.h"
#include "sweep/cpu.h"
#include "sweep/devslots.h"
#include "sweep/judge.h"
#include "sweep/sampler.h"
#include "sweep/workdir.h"

namespace sweep {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The devices under the run's, each once, with their counters before it;
// the run's devices with none under them apart.
std::vector<disk_use> disks_before(const std::vector<std::string>& devs, std::vector<std::string>& uncounted) {
  std::vector<disk_use> out;
  for (const std::string& dev : devs) {
    const std::vector<std::string> under = plat::disks_under(dev);
    bool counted = false;
    for (std::size_t i = 0; i < under.size(); ++i) {
      disk_use d{under[i], i == 0, {}};
      if (!plat::disk_counts_of(d.name, d.n)) continue;
      counted = true;
      bool seen = false;
      for (disk_use& o : out)
        if (o.name == d.name) {
          o.first = o.first || d.first;
          seen = true;
        }
      if (!seen) out.push_back(d);
    }
    if (!counted) uncounted.push_back(dev);
  }
  return out;
}

// The counts since `before`; a device whose counters went back (removed
// and made again meanwhile) tells nothing and goes.
void disks_after(std::vector<disk_use>& disks) {
  std::vector<disk_use> kept;
  for (disk_use& d : disks) {
    plat::disk_counts now, since;
    if (plat::disk_counts_of(d.name, now) && counted_since(d.n, now, since)) kept.push_back({d.name, d.first, since});
  }
  disks = std::move(kept);
}

}  // namespace

std::vector<copy_record> read_records(const std::string& dir) {
  std::vector<copy_record> out;
  std::vector<std::string> names;
  plat::list_dir(dir, names);
  // A copy writes its record under another name first: only whole
  // records end in .json. Each is parsed as it is read and its text let
  // go, so that the texts of many copies' long runs are never all held.
  for (const std::string& n : names) {
    std::string text;
    if (!ends_with(n, ".json")) continue;
    if (!plat::read_file(plat::join(dir, n), text)) text.clear();
    out.push_back(read_copy(n, text));
  }
  return out;
}

host_run run_here(const plan& p, const setup& s, const rav::given& cell, int copies, int repeat,
                  std::int32_t iters, std::int64_t offset, const plat::ticker& tick,
                  const std::function<void()>& first) {
  host_run h;
  h.host = s.host;
  h.procs = static_cast<int>(std::thread::hardware_concurrency());
  rav::given w = cell;
  w.set(rav::at(rav::fid::iters), static_cast<std::uint64_t>(iters));
  h.args = rav::copy_args(w, s.devs);
  h.time_ns = plat::wall_ns();
  // A matrix's cells share copy counts: kept records stay apart.
  const std::string mix = p.matrix() ? std::to_string(w.w.read_pct) + "read-" + std::to_string(w.w.rand_pct) +
                                           "rand-" + std::to_string(w.w.blksz) + "b-"
                                     : "";
  const std::string dir =
      plat::join(s.dir, mix + std::to_string(copies) + "-copies-" + std::to_string(repeat));
  const std::string recs = plat::join(dir, "records");
  const std::string driver = plat::join(dir, rav::driver_file);
  const std::string worker = plat::join(dir, rav::worker_file);
  std::string why;
  bool exists = false;
  if (!plat::make_dir(dir, exists, why) || !plat::make_dir(recs, exists, why)) {
    h.problem = "cannot make the folder " + dir + ": " + why;
  } else if (!plat::link_or_copy(s.ravelor, driver, why)) {
    h.problem = "cannot put " + s.ravelor + " in " + dir + ": " + why;
  } else if (!plat::link_or_copy(s.plomet, worker, why)) {
    h.problem = "cannot put " + s.plomet + " in " + dir + ": " + why;
  } else {
    const std::vector<std::string> args = rav::driver_args(w, copies, s.devs);
    drop_before_run(p, s.devs);
    // Around the driver: its start allowance and end are in, idle where
    // the run has the device to itself; the figures take the copies'
    // window for their time.
    h.disks = disks_before(s.devs, h.uncounted);
    const auto counted = std::chrono::steady_clock::now();
    h.wall_less_steady_ns = plat::wall_ns() - plat::now_ns();
    // Through the run too, a reading each of the records' slots.
    sampler through(h.disks, plat::now_ns(), rec::default_slot_ms * 1000000);
    h.time_ns = plat::wall_ns();
    plat::cpu_ticks before, after;
    const bool told = plat::machine_cpu(before);
    const auto t0 = std::chrono::steady_clock::now();
    // Checked data exactly where --verify asks for it, whatever the
    // sweep's own environment says: the rows say which runs were checked.
    // The hosts' copies stamp their runs by the lead host's clock.
    plat::outcome o = plat::run(driver, args, dir,
                                {{rec::records_env, recs},
                                 {rec::verify_env, "1", !p.verify},
                                 {rec::clock_env, std::to_string(offset), !p.verify}},
                                tick, first);
    // Read as soon as it ended: the records are read after.
    if (told && plat::machine_cpu(after)) {
      h.machine = busy_share(before, after);
      h.span_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - t0).count();
    }
    h.readings = through.stop();
    disks_after(h.disks);
    h.disks_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - counted).count();
    if (!o.started) h.problem = "cannot run ravelor.exe: " + o.why;
    h.status = o.status;
    h.ended = o.ended;
    h.out = std::move(o.out);
    h.records = read_records(recs);
  }
  clear_run(dir, p.keep);
  return h;
}

}  // namespace sweep
