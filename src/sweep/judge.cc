#include "sweep/judge.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "record/record.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// CPU times added up, where -1 (not told) in either makes the sum -1 too.
std::int64_t cpu_sum(std::int64_t a, std::int64_t b) { return a < 0 || b < 0 ? -1 : a + b; }

}  // namespace

driver_out read_driver(std::string_view out) {
  driver_out d;
  std::size_t pos = 0;
  while (pos < out.size()) {
    std::size_t nl = out.find('\n', pos);
    if (nl == std::string_view::npos) nl = out.size();
    std::string_view l = out.substr(pos, nl - pos);
    pos = nl + 1;
    // Windows' text mode writes CRLF.
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    std::string why;
    if (!d.line && rav::read_line(l, d.got)) {
      d.line = true;
    } else if (rav::read_error(l, why)) {
      d.errors.push_back(why);
    }
  }
  return d;
}

namespace {

// Why one host's part of a run failed, or "" if it did not; its records
// that were good go to `good`, and with `verify` the checks of every
// record of its workload to `checked`.
std::string fault(host_run& h, int copies, std::int32_t iters, bool verify,
                  std::vector<rec::record>& good, std::vector<rec::packed_slots>& slots, rec::checks& checked,
                  driver_out& d) {
  if (!h.problem.empty()) return h.problem;
  std::vector<std::string> why;
  d = read_driver(h.out);
  if (!h.ended.empty()) {
    why.push_back("ravelor.exe " + h.ended);
  } else if (h.status != 0) {
    std::string e;
    for (const std::string& l : d.errors) e += (e.empty() ? "" : "; ") + l;
    why.push_back(e.empty() ? "ravelor.exe ended with status " + std::to_string(h.status) : e);
  } else if (!d.line || d.got.copies != copies) {
    why.push_back("ravelor.exe printed no result line for " + std::to_string(copies) + " copies");
  }
  const std::size_t n = h.records.size();
  if (n < static_cast<std::size_t>(copies))
    why.push_back(std::to_string(static_cast<std::size_t>(copies) - n) + " of " +
                  std::to_string(copies) + " copies wrote no record");
  else if (n > static_cast<std::size_t>(copies))
    why.push_back(std::to_string(n) + " records for " + std::to_string(copies) + " copies");
  // The first thing wrong with a copy says most; how many more there were.
  std::string first;
  int more = 0;
  auto copy_fault = [&](std::string s) {
    if (first.empty())
      first = std::move(s);
    else
      ++more;
  };
  for (copy_record& c : h.records) {
    rec::record& r = c.r;
    const std::string& name = c.name;
    const std::string& w = c.why;
    const bool read = c.read;
    // What a failed copy found counts too: its failed sector is there.
    if (read && r.args == h.args && verify) checked += r.verify;
    if (!read) {
      copy_fault("record " + name + ": " + w);
    } else if (r.args != h.args) {
      copy_fault("record " + name + " is of another workload");
    } else if (!r.ok) {
      copy_fault("copy " + std::to_string(r.pid) + " failed: " + r.error);
    } else if (r.read.ops + r.write.ops != static_cast<std::uint64_t>(iters)) {
      copy_fault("copy " + std::to_string(r.pid) + " did " +
                 std::to_string(r.read.ops + r.write.ops) + " operations, not " +
                 std::to_string(iters));
    } else if (r.read.errors + r.write.errors != 0) {
      copy_fault("copy " + std::to_string(r.pid) + " had " +
                 std::to_string(r.read.errors + r.write.errors) + " I/O errors");
    } else if (verify && !r.verify.on) {
      copy_fault("copy " + std::to_string(r.pid) + " did not check the data it read: its worker does not know " +
                 rec::verify_env);
    } else if (verify && r.verify.failed() > 0) {
      // The worker ends a copy at its first failed sector: one that says
      // it ended well with some is not believed.
      copy_fault("copy " + std::to_string(r.pid) + " found " + std::to_string(r.verify.failed()) +
                 " sectors that failed their check, and did not fail");
    } else {
      good.push_back(std::move(r));
      slots.push_back(std::move(c.slots));
    }
  }
  if (!first.empty())
    why.push_back(first + (more ? " (and " + std::to_string(more) + " more)" : ""));
  std::string s;
  for (const std::string& w : why) s += (s.empty() ? "" : "; ") + w;
  return s;
}

}  // namespace

copy_record read_copy(std::string name, std::string_view text) {
  copy_record c;
  c.name = std::move(name);
  c.read = rec::from_json(text, c.r, c.why, [&](rec::slot&& s) { c.slots.add(s); });
  // A version 1 record's are none of its.
  if (c.r.version < 2) c.slots = {};
  return c;
}

host_part judge_host(host_run h, int copies, std::int32_t iters, bool wall, bool verify) {
  host_part p;
  p.host = h.host;
  p.time_ns = h.time_ns;
  p.args = h.args;
  std::vector<rec::record> good;
  std::vector<rec::packed_slots> slots;
  driver_out d;
  p.verify.on = verify;
  p.why = fault(h, copies, iters, verify, good, slots, p.verify, d);
  p.figs = d.got.figs;
  p.procs = h.procs;
  p.disks = h.disks;
  p.uncounted = h.uncounted;
  p.disks_ns = h.disks_ns;
  // On the clock the copies' time line is on.
  p.readings = shifted(h.readings, wall ? h.wall_less_steady_ns : 0);
  if (!p.why.empty()) return p;
  p.sum = rec::summarize(good, wall);
  p.line = timeline_of(good, slots, wall);
  // All the copies' CPU, their setup's too, as the host's processors'
  // share over the whole run has it; their operations' apart.
  p.cpu_ns = good.empty() ? -1 : 0;
  for (const rec::record& r : good) p.cpu_ns = cpu_sum(cpu_sum(p.cpu_ns, r.cpu.user_ns), r.cpu.sys_ns);
  p.cpu = cpu_of(good);
  p.machine = h.machine;
  p.beyond = beyond_copies(h.machine, p.cpu_ns, h.procs, h.span_ns);
  return p;
}

namespace {

// Operations a second over a summary's window; a window of no measurable
// time counts as 1 ns.
double rate(const rec::summary& s, std::uint64_t n) {
  const std::int64_t ns = std::max<std::int64_t>(s.last_end - s.first_begin, 1);
  return static_cast<double>(n) * 1e9 / static_cast<double>(ns);
}

}  // namespace

run_result judge(const std::vector<host_part>& parts, int copies, int repeat,
                 const std::vector<std::int64_t>& offsets) {
  run_result r;
  r.copies = copies;
  r.repeat = repeat;
  if (parts.empty()) {
    r.why = "no host took part";
    return r;
  }
  r.time_ns = parts.front().time_ns;
  r.args = parts.front().args;
  // One host's figures as its driver gave them; several hosts' are made
  // below.
  r.figs = parts.front().figs;
  const bool many = parts.size() > 1;
  std::string why;
  double ms = 0;
  // Each host's time line moved to the lead's clock, not copied.
  std::vector<const timeline*> lines;
  std::vector<std::int64_t> shifts;
  r.cpu_ns = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const host_part& h = parts[i];
    r.host += (r.host.empty() ? "" : " ") + h.host;
    if (!h.why.empty()) why += (why.empty() ? "" : "; ") + (many ? h.host + ": " : "") + h.why;
    ms += h.figs[0].value;
    const std::int64_t off = i < offsets.size() ? offsets[i] : 0;
    rec::merge(r.sum, h.sum, -off);
    lines.push_back(&h.line);
    shifts.push_back(-off);
    r.cpu_ns = cpu_sum(r.cpu_ns, h.cpu_ns);
    r.cpu = i == 0 ? h.cpu : together(r.cpu, h.cpu);
    r.machine = std::fmax(r.machine, h.machine);
    r.beyond = std::fmax(r.beyond, h.beyond);
    r.hosts_busy.push_back({h.host, h.machine, h.beyond});
    r.verify += h.verify;
    r.disks.push_back({h.host, h.sum.last_end - h.sum.first_begin, h.sum.read.ops, h.sum.write.ops,
                       h.sum.read.bytes, h.disks, h.uncounted, h.disks_ns});
    r.readings.push_back({h.host, h.sum.first_begin - off, h.sum.last_end - off, shifted(h.readings, -off)});
    // A host's share of its own processors over its own window.
    const std::int64_t len = h.sum.last_end - h.sum.first_begin;
    if (h.cpu_ns >= 0 && h.procs > 0 && len > 0)
      r.busy = std::max(r.busy, static_cast<double>(h.cpu_ns) / (static_cast<double>(h.procs) * static_cast<double>(len)));
  }
  r.ok = why.empty();
  r.why = why;
  if (r.ok) r.line = combine(lines, shifts);
  if (!r.ok) {
    r.disks.clear();
    r.readings.clear();
    r.sum = rec::summary();
    r.cpu_ns = -1;
    r.busy = 0;
    r.cpu = {};
    r.machine = r.beyond = cpu_figures::none;
    r.hosts_busy.clear();
  }
  const rec::percentiles p = rec::percentiles_of(r.sum.all);
  r.lat_mean_ns = p.mean;
  r.lat_max_ns = p.max;
  r.lat_n = static_cast<double>(r.sum.read.ops + r.sum.write.ops);
  // Hosts side by side: all their copies, all their operations over the
  // window from the first host's begin to the last one's end, and a time
  // per operation that is their drivers' mean.
  if (many) {
    r.copies = copies * static_cast<int>(parts.size());
    r.figs[0].value = ms / static_cast<double>(parts.size());
    r.figs[1].value = rate(r.sum, r.sum.read.ops + r.sum.write.ops);
    r.figs[2].value = rate(r.sum, r.sum.read.bytes + r.sum.write.bytes) / 1024;
    for (rav::printed& f : r.figs) f.text = fixed(f.value, 3);
  }
  return r;
}

void over_time(run_result& r, std::int64_t ramp_ns) {
  if (!r.ok) return;
  // While every copy runs: a copy that ended early, or began late, takes
  // its share of the rate out of the bins it missed.
  const std::int64_t begin = r.sum.first_begin;
  const std::int64_t from = std::max(r.sum.last_begin, begin + ramp_ns), to = r.sum.first_end;
  r.judged_from_ns = from - begin;
  r.judged_to_ns = to - begin;
  r.steady = steady(r.line, from, to);
  const std::size_t first = ramp_bins(r.line, ramp_ns);
  if (first == 0) return;
  r.ramp_left_out = true;
  if (r.sum.last_end - begin <= ramp_ns || first >= r.line.bins.size()) {
    r.in_ramp = true;
    r.lat_mean_ns = std::nan("");
    r.lat_max_ns = 0;
    r.lat_n = 0;
    return;
  }
  const std::size_t from_bin = first;
  double ops = 0, lat = 0;
  std::uint64_t max = 0;
  for (std::size_t i = from_bin; i < r.line.bins.size(); ++i) {
    ops += r.line.bins[i].ops;
    lat += r.line.bins[i].lat_sum_ns;
    max = std::max(max, r.line.bins[i].lat_max_ns);
  }
  r.in_ramp = !(ops > 0);
  r.lat_mean_ns = ops > 0 ? lat / ops : std::nan("");
  r.lat_max_ns = max;
  r.lat_n = ops;
}

double cpu_us_per_op(const run_result& r) {
  const std::uint64_t n = r.sum.read.ops + r.sum.write.ops;
  if (!r.ok || r.cpu_ns < 0 || n == 0) return std::nan("");
  return static_cast<double>(r.cpu_ns) / 1e3 / static_cast<double>(n);
}

}  // namespace sweep
