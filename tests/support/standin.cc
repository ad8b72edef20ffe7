// A stand-in for plomet.exe in the driver's end-to-end tests. It records the
// argument list it got in a file of its own (call-000, call-001, ... in the
// working directory, one argument a line) and then does what its seed
// argument asks, a comma-separated list of:
//   sleep=N   sleep N milliseconds
//   exit=N    end with status N
//   first=N   end with status N if this copy wrote call-000, else 0
//   abort     end by abort()
//   sigs      end with status 5 if it began with a signal ignored or blocked
//   stall=N   if this copy wrote call-000, stop the driver for N
//             milliseconds, while it is still starting the other copies
//   env=K=V   end with status 6 unless the environment has K set to V
//   await=F   wait until file F is there
// and, for the sweep's tests, writes a record as plomet does when told:
//   rec       write a record into the folder PLOMET_RECORDS names: iters
//             operations, the first iters x read%/100 of them reads, the
//             rest writes; failed if the copy ends with a non-zero status
//   lat=A:B   the operations' latencies in microseconds, taken in turn
//             (default 1000)
//   slow=F    the latencies of the copy that wrote call-000 are F times
//             as long
//   gap=N     the copy that wrote call-k begins its operations k x N
//             microseconds after the first
//   norec=K   the copy that wrote call-K writes no record
//   short=N   the record of the copy that wrote call-000 has N operations
//             fewer
//   cap=C     a device that serves C copies at full speed: with more, each
//             operation takes copies/C times as long, and every copy
//             sleeps as long as its operations took after its start
//             moment, which it counts as plomet does (the start allowance
//             from the driver's first copy), so that its ops/s stops
//             growing at C copies however long the copies took to start;
//             the copies are read from the folder the sweep runs the
//             driver in ("8-copies-2")
//   slots=MS  the record keeps the operations in time slots of MS
//             milliseconds from its begin, each in the slot it began in
//   cliff=F   from the middle operation on, latencies are F times as long
//   ramp=MS:F operations begun in the first MS milliseconds take F times
//             as long
//   cpu=U:S   the record's CPU time: U and S microseconds an operation,
//             user and system
//   checks    where the environment has PLOMET_VERIFY=1, as plomet is
//             told, the record carries the checks of the data read: every
//             read checked blksz/512 sectors, all sound
//   unstamped=N, untracked=N
//             of those, N sectors held no stamp; N writes went untracked
//   bad=K:T   the copy that wrote call-000 found one sector of kind K
//             (corrupt, misplaced or stale) and ends with status 1, its
//             record failed with the error T: the rest of the list, commas
//             and all
//   noenv=K   end with status 6 if the environment has K
// Its moments are made up from these, so that every figure is known.
// Where the environment has STANDIN set, that list is taken instead of the
// seed: the sweep passes only a seed that is a plain number, as the
// worker reads it.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "common/workload.h"
#include "platform/self.h"
#include "record/record.h"
#include "standin.h"
#include "worker/start.h"

namespace {

int record(int argc, char** argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) text.append(argv[i]).append("\n");
  for (int slot = 0; slot < 1000; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "call-%03d", slot);
    int fd = ::open(name, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) continue;
    ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
    return n == static_cast<ssize_t>(text.size()) ? slot : -1;
  }
  return -1;
}

struct told {
  bool rec = false;
  int norec = -1;  // the slot that writes none
  std::vector<std::int64_t> lat_us{1000};
  std::int64_t slow = 1, gap_us = 0, short_by = 0;
  std::int64_t cap = 0;  // none
  std::int64_t slot_ms = 0;  // none
  std::int64_t cliff = 1;
  std::int64_t ramp_ms = 0, ramp_by = 1;
  std::int64_t cpu_user_us = -1, cpu_sys_us = -1;  // none
  bool checks = false;
  std::uint64_t unstamped = 0, untracked = 0;
  std::string bad_kind, bad_error;  // none
};

// The copy count of the sweep's run this copy is one of, or 0.
std::int64_t run_copies() {
  std::error_code ec;
  const std::string dir = std::filesystem::current_path(ec).filename().string();
  return dir.find("-copies-") == std::string::npos ? 0 : std::atoll(dir.c_str());
}

std::vector<std::int64_t> lats(const std::string& s) {
  std::vector<std::int64_t> v;
  std::size_t pos = 0;
  while (pos <= s.size()) {
    std::size_t colon = s.find(':', pos);
    if (colon == std::string::npos) colon = s.size();
    v.push_back(std::atoll(s.substr(pos, colon - pos).c_str()));
    pos = colon + 1;
  }
  return v;
}

// Written under a temporary name and renamed, as plomet does. Returns how
// long the operations took.
std::int64_t write_record(int argc, char** argv, int slot, int status, const told& t) {
  const char* dir = std::getenv(rec::records_env);
  if (!dir || slot == t.norec) return 0;
  rec::record r;
  r.host = "standin";
  r.pid = ::getpid();
  for (int i = 1; i < argc; ++i) r.args.emplace_back(argv[i]);
  r.ok = status == 0;
  if (!r.ok) r.error = slot == 0 && !t.bad_error.empty() ? t.bad_error : "told to end with status " + std::to_string(status);
  // The workload's fields where a copy's command line has them, read as
  // atoi would: the seed is a stand-in's instructions, no number.
  const auto field = [&](rav::fid f) { return argc > rav::arg_at(f) ? std::atoll(argv[rav::arg_at(f)]) : 0; };
  const std::int64_t iters = field(rav::fid::iters);
  const std::int64_t ops = iters - (slot == 0 ? t.short_by : 0);
  const std::int64_t reads = iters * field(rav::fid::read_pct) / 100;
  const std::int64_t scale = slot == 0 ? t.slow : 1;
  const std::int64_t copies = t.cap > 0 ? run_copies() : 0;
  const std::int64_t over = copies > t.cap ? copies : 1, under = copies > t.cap ? t.cap : 1;
  std::int64_t took = 0;
  const std::uint64_t blk = static_cast<std::uint64_t>(field(rav::fid::blksz));
  r.slot_ns = t.slot_ms * 1000000;
  for (std::int64_t i = 0; i < ops; ++i) {
    std::int64_t ns = t.lat_us[static_cast<std::size_t>(i) % t.lat_us.size()] * 1000 * scale * over / under;
    if (i >= ops / 2) ns *= t.cliff;
    if (took < t.ramp_ms * 1000000) ns *= t.ramp_by;
    rec::direction& d = i < reads ? r.read : r.write;
    ++d.ops;
    d.bytes += blk;
    d.lat.add(static_cast<std::uint64_t>(ns));
    if (r.slot_ns > 0) {
      const std::size_t k = static_cast<std::size_t>(took / r.slot_ns);
      if (r.slots.size() <= k) r.slots.resize(k + 1);
      rec::slot& sl = r.slots[k];
      ++(i < reads ? sl.reads : sl.writes);
      sl.bytes += blk;
      sl.lat_sum_ns += static_cast<std::uint64_t>(ns);
      sl.lat_max_ns = std::max(sl.lat_max_ns, static_cast<std::uint64_t>(ns));
      rec::add(i < reads ? sl.read_lat : sl.write_lat, {{static_cast<std::uint32_t>(rec::bucket_of(static_cast<std::uint64_t>(ns))), 1}});
    }
    took += ns;
  }
  const char* verify = std::getenv(rec::verify_env);
  if (t.checks && verify && std::string(verify) == "1") {
    r.verify.on = true;
    r.verify.checked = r.read.ops * (blk / 512);
    r.verify.unstamped = t.unstamped;
    r.verify.untracked = t.untracked;
    if (slot == 0) {
      r.verify.corrupt = t.bad_kind == "corrupt";
      r.verify.misplaced = t.bad_kind == "misplaced";
      r.verify.stale = t.bad_kind == "stale";
    }
  }
  if (t.cpu_user_us >= 0) r.cpu = {t.cpu_user_us * 1000 * ops, t.cpu_sys_us * 1000 * ops};
  const std::int64_t base = 1000000000;
  r.clock = {base, base + 3000000000 + slot * t.gap_us * 1000, 0};
  r.clock.end = r.clock.begin + took;
  const std::int64_t epoch = 1700000000000000000;
  r.wall = {epoch + r.clock.start, epoch + r.clock.begin, epoch + r.clock.end};
  const std::string path = std::string(dir) + "/" + rec::file_name(r.host, r.pid);
  const std::string tmp = path + ".tmp";
  const std::string text = rec::to_json(r);
  std::FILE* f = std::fopen(tmp.c_str(), "wb");
  if (!f) return took;
  const bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
  if (std::fclose(f) == 0 && ok) std::rename(tmp.c_str(), path.c_str());
  return took;
}

}  // namespace

int main(int argc, char** argv) {
  const std::int64_t own_ns = plat::now_ns();
  int slot = record(argc, argv);
  if (slot < 0) return 99;
  const char* told_env = std::getenv("STANDIN");
  constexpr int at_seed = rav::arg_at(rav::fid::seed);
  std::string seed = told_env ? told_env : argc > at_seed ? argv[at_seed] : "";
  int status = 0;
  told t;
  std::size_t pos = 0;
  while (pos <= seed.size()) {
    std::size_t comma = seed.find(',', pos);
    if (comma == std::string::npos) comma = seed.size();
    std::string tok = seed.substr(pos, comma - pos);
    pos = comma + 1;
    if (tok.rfind("sleep=", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(tok.c_str() + 6)));
    } else if (tok.rfind("exit=", 0) == 0) {
      status = std::atoi(tok.c_str() + 5);
    } else if (tok.rfind("first=", 0) == 0) {
      if (slot == 0) status = std::atoi(tok.c_str() + 6);
    } else if (tok == "abort") {
      std::abort();
    } else if (tok == "sigs") {
      if (!standin::signals_default()) status = 5;
    } else if (tok.rfind("stall=", 0) == 0) {
      if (slot == 0) standin::stall_driver(std::atoi(tok.c_str() + 6));
    } else if (tok.rfind("env=", 0) == 0) {
      const std::size_t eq = tok.find('=', 4);
      const char* v = std::getenv(tok.substr(4, eq - 4).c_str());
      if (eq == std::string::npos || !v || tok.compare(eq + 1, std::string::npos, v) != 0) status = 6;
    } else if (tok.rfind("await=", 0) == 0) {
      std::error_code ec;
      while (!std::filesystem::exists(tok.substr(6), ec)) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } else if (tok == "rec") {
      t.rec = true;
    } else if (tok.rfind("lat=", 0) == 0) {
      t.lat_us = lats(tok.substr(4));
    } else if (tok.rfind("slow=", 0) == 0) {
      t.slow = std::atoll(tok.c_str() + 5);
    } else if (tok.rfind("gap=", 0) == 0) {
      t.gap_us = std::atoll(tok.c_str() + 4);
    } else if (tok.rfind("norec=", 0) == 0) {
      t.norec = std::atoi(tok.c_str() + 6);
    } else if (tok.rfind("short=", 0) == 0) {
      t.short_by = std::atoll(tok.c_str() + 6);
    } else if (tok.rfind("cap=", 0) == 0) {
      t.cap = std::atoll(tok.c_str() + 4);
    } else if (tok.rfind("slots=", 0) == 0) {
      t.slot_ms = std::atoll(tok.c_str() + 6);
    } else if (tok.rfind("cliff=", 0) == 0) {
      t.cliff = std::atoll(tok.c_str() + 6);
    } else if (tok.rfind("ramp=", 0) == 0) {
      const std::vector<std::int64_t> v = lats(tok.substr(5));
      t.ramp_ms = v[0];
      t.ramp_by = v.size() > 1 ? v[1] : 1;
    } else if (tok == "checks") {
      t.checks = true;
    } else if (tok.rfind("unstamped=", 0) == 0) {
      t.unstamped = std::strtoull(tok.c_str() + 10, nullptr, 10);
    } else if (tok.rfind("untracked=", 0) == 0) {
      t.untracked = std::strtoull(tok.c_str() + 10, nullptr, 10);
    } else if (tok.rfind("bad=", 0) == 0) {
      // The rest of the list is the error.
      const std::string rest = seed.substr(pos - tok.size() - 1 + 4);
      const std::size_t colon = rest.find(':');
      t.bad_kind = rest.substr(0, colon);
      t.bad_error = colon == std::string::npos ? "" : rest.substr(colon + 1);
      if (slot == 0) status = 1;
      pos = seed.size() + 1;
    } else if (tok.rfind("noenv=", 0) == 0) {
      if (std::getenv(tok.c_str() + 6)) status = 6;
    } else if (tok.rfind("cpu=", 0) == 0) {
      const std::vector<std::int64_t> v = lats(tok.substr(4));
      t.cpu_user_us = v[0];
      t.cpu_sys_us = v.size() > 1 ? v[1] : 0;
    }
  }
  if (t.rec) {
    const std::int64_t took = write_record(argc, argv, slot, status, t);
    // The record written first, so that next to nothing is left to do
    // after the operations' time.
    if (t.cap > 0) plat::sleep_until(plm::start_moment(own_ns, plat::parent_start(), 0) + took);
  }
  return status;
}
