#include "worker/recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "common/workload.h"
#include "platform/cpu.h"
#include "platform/host.h"
#include "platform/self.h"
#include "record/json.h"

namespace plm {

std::string recorded_error(const std::string& error) {
  if (error.size() <= max_error) return error;
  std::size_t n = max_error;
  // Back over continuation bytes to the start of the character cut.
  while (n > 0 && (static_cast<unsigned char>(error[n]) & 0xc0) == 0x80) --n;
  return error.substr(0, n);
}

bool slot_width(const char* text, std::int64_t& ns, std::string& why) {
  ns = rec::default_slot_ms * 1000000;
  if (!text || !*text) return true;
  std::uint64_t ms = 0;
  if (!rav::plain_number(text, rec::max_slot_ms, ms) || ms < 1) {
    why = std::string(rec::slot_env) + " " + rec::json::quote(text) +
          " is not a whole number of ms from 1 to " + std::to_string(rec::max_slot_ms);
    return false;
  }
  ns = static_cast<std::int64_t>(ms) * 1000000;
  return true;
}

std::size_t largest_record(const rec::record& r, std::uint64_t iters) {
  // Written out and measured, so that the bound follows the format.
  auto w = std::make_unique<rec::record>();
  w->host = r.host;
  w->pid = r.pid;
  w->args = r.args;
  w->ok = false;
  w->error.assign(max_error, '\x01');  // the longest escape, \u0001
  const std::int64_t lo = std::numeric_limits<std::int64_t>::min();
  const std::uint64_t hi = std::numeric_limits<std::uint64_t>::max();
  for (rec::moments* m : {&w->clock, &w->wall}) *m = {lo, lo, lo};
  w->cpu = {lo, lo};
  w->slot_ns = r.slot_ns;
  if (r.verify.on) w->verify = {true, hi, hi, hi, hi, hi, hi};
  // A slot without operations is all zeros; one with them counts at most
  // `iters` of each.
  w->slots.resize(room_slots);
  for (std::size_t i = 0; i < room_slots && i < iters; ++i) w->slots[i] = {iters, iters, hi, hi, hi, {}, {}};
  w->longest_gap_ns = std::numeric_limits<std::int64_t>::max();
  for (rec::direction* d : {&w->read, &w->write}) {
    d->ops = d->bytes = d->errors = hi;
    d->lat.n = d->lat.min = d->lat.max = d->lat.sum = hi;
  }
  // Each operation fills at most one bucket; the highest have the longest
  // bounds.
  std::uint64_t left = iters;
  for (int b = rec::nbuckets - 1; b >= 0 && left > 0; --b)
    for (rec::direction* d : {&w->read, &w->write})
      if (left > 0) {
        d->lat.counts[static_cast<std::size_t>(b)] = iters;
        --left;
      }
  // Every device the copy is given, buffered with a reason: its longest.
  std::size_t most = 0;
  for (const rec::buffering how : {rec::buffering::no_direct, rec::buffering::unaligned}) {
    w->transfers.clear();
    for (std::size_t i = static_cast<std::size_t>(rav::workload_fields); i < r.args.size(); ++i) w->transfers.push_back({r.args[i], how});
    most = std::max(most, rec::to_json(*w).size());
  }
  // The slots' histograms, counted rather than written out: each
  // operation fills at most one bucket of a slot, each at the longest
  // bound and counting `iters`, and a slot's two histograms take "[]" at
  // least.
  const std::size_t cells = static_cast<std::size_t>(std::min<std::uint64_t>(iters, room_slots * room_cells));
  const std::size_t cell = std::to_string(hi).size() + std::to_string(iters).size() + 4;
  return most + std::min<std::size_t>(room_slots, static_cast<std::size_t>(iters)) * 6 + cells * cell;
}

bool recorder::open(const std::string& dir, int argc, const char* const* argv,
                    std::int64_t start_ns, std::int64_t slot_ns, std::string& why) {
  r_ = rec::record();
  r_.slot_ns = slot_ns;
  r_.host = plat::host_name();
  r_.pid = plat::self_id();
  for (int i = 1; i < argc; ++i) r_.args.emplace_back(argv[i]);
  r_.clock.start = start_ns;
  wall0_ = plat::wall_ns() - (plat::now_ns() - start_ns);
  r_.wall.start = wall0_;
  const std::string name = rec::file_name(r_.host, r_.pid);
  dir_ = dir;
  final_ = dir + "/" + name;
  // A folder that is not there is said alike on every system.
  plat::err e = 0;
  if (plat::probe(dir.c_str(), e) == plat::kind::missing) {
    why = "cannot write its record in " + dir + ": " + std::strerror(ENOENT);
    return false;
  }
  if ((e = plat::make_own(final_.c_str(), dir + "/." + name + ".tmp", f_)) != 0) {
    why = "cannot write its record " + final_ + ": " + plat::err_text(e);
    return false;
  }
  return true;
}

bool recorder::reserve(std::uint64_t iters, std::string& why) {
  const std::size_t size = largest_record(r_, iters);
  auto no = [&](const std::string& what) {
    why = "cannot keep its record in " + dir_ + ": no room for its " + std::to_string(size) +
          " bytes: " + what;
    f_.discard();
    return false;
  };
  bool reserved = false;
  if (plat::err e = plat::reserve(f_, size, reserved); e != 0) return no(plat::err_text(e));
  if (reserved) return true;
  // Where the file system cannot allocate ahead, the room is taken by
  // writing it, and made sure of on stable storage.
  const std::vector<char> blank(size, ' ');
  plat::err e = 0;
  for (std::size_t done = 0; done < size;) {
    const std::int64_t n = plat::write_at(f_.d(), blank.data() + done, size - done, done, e);
    if (n < 0) return no(plat::err_text(e));
    if (n == 0) return no("the file system took no more");
    done += static_cast<std::size_t>(n);
  }
  if ((e = plat::sync(f_.d())) != 0) return no(plat::err_text(e));
  return true;
}

void recorder::began(std::int64_t ns) {
  plat::cpu_use u;
  if (plat::own_cpu(u)) r_.cpu_begun = {u.user_ns, u.sys_ns, u.voluntary, u.involuntary};
  r_.clock.begin = ns;
  r_.wall.begin = wall0_ + (ns - r_.clock.start);
  // The first operation works out its slot; none grows the slots in the
  // loop until the run outlasts the room.
  slot_end_ = ns;
  last_ = ns;
  r_.longest_gap_ns = 0;
  open_.assign(2 * rec::nbuckets, 0);
}

void recorder::close_slot() {
  if (!running_) return;
  // Its bytes, its operations' blocks, are had at the end.
  slots_.add(cur_.reads, cur_.writes, 0, cur_.lat_sum_ns, cur_.lat_max_ns, open_.data(),
             open_.data() + rec::nbuckets);
  cur_ = {};
  running_ = false;
}

void recorder::next_slot(std::int64_t t1) {
  close_slot();
  const std::uint64_t i = rec::slot_index(t1 - r_.clock.begin, r_.slot_ns);
  // The quiet ones before it are there, empty.
  while (slots_.size() < i) slots_.add_quiet();
  running_ = true;
  slot_end_ = r_.clock.begin + static_cast<std::int64_t>(i + 1) * r_.slot_ns;
}

rec::slot recorder::slot(std::size_t i) const {
  rec::slot s;
  slots_.get(i, s);
  s.bytes = (s.reads + s.writes) * blksz_;
  return s;
}

void recorder::take_cpu() {
  plat::cpu_use u;
  if (plat::own_cpu(u)) r_.cpu = {u.user_ns, u.sys_ns, u.voluntary, u.involuntary};
}

void recorder::ended(std::int64_t ns, std::uint64_t blksz) {
  take_cpu();
  r_.clock.end = ns;
  r_.wall.end = wall0_ + (ns - r_.clock.start);
  close_slot();
  blksz_ = blksz;
  for (rec::direction* d : {&r_.read, &r_.write}) {
    d->ops = d->lat.n;
    d->bytes = d->lat.n * blksz;
  }
}

bool recorder::finish(const std::string& error, std::string& why) {
  r_.ok = error.empty();
  r_.error = recorded_error(error);
  // A copy that failed before its operations: its CPU time up to here.
  if (r_.cpu.user_ns < 0) take_cpu();
  close_slot();
  plat::err e = 0;
  auto cannot = [&](const std::string& what) {
    why = "cannot write its record " + final_ + ": " + what;
    f_.discard();
    return false;
  };
  // Over the room taken at the start, piece by piece as it is made, then
  // cut to the record.
  std::uint64_t at = 0;
  std::string failed;
  const bool written = rec::write_json(
      r_,
      {slots_.size(),
       [&](std::size_t i, rec::slot& scratch) -> const rec::slot& {
         slots_.get(i, scratch);
         scratch.bytes = (scratch.reads + scratch.writes) * blksz_;
         return scratch;
       }},
      [&](std::string_view text) {
        for (std::size_t done = 0; done < text.size();) {
          const std::int64_t n = plat::write_at(f_.d(), text.data() + done, text.size() - done, at, e);
          if (n <= 0) {
            failed = n < 0 ? plat::err_text(e) : "the file system took no more";
            return false;
          }
          done += static_cast<std::size_t>(n);
          at += static_cast<std::uint64_t>(n);
        }
        return true;
      });
  if (!written) return cannot(failed);
  if ((e = plat::cut(f_, at)) != 0) return cannot(plat::err_text(e));
  bool exists = false;
  if ((e = plat::name_new(f_, final_.c_str(), exists)) != 0) return cannot(plat::err_text(e));
  // Never over what another program put there meanwhile.
  if (exists) return cannot("another file took its name during the run");
  return true;
}

}  // namespace plm
