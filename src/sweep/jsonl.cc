/*
 * Turns one run's row into a single line of JSON, building the text by appending to strings in a
 * fixed order. json_row drives it: it writes what every run has, then either a tail of nulls for a
 * run without figures or the figures, each group made by a helper. Some helpers return a whole
 * value, others a piece that starts with its own comma or lacks its braces, so each fits only
 * where its caller puts it. A figure that is not known goes out as null, since JSON has no NaN.
 * read_json_lines takes these lines back, so names, units and nulls here must agree with what it
 * expects.
 */
#include "sweep/jsonl.h"

#include <cmath>

#include "record/json.h"
#include "record/record.h"
#include "sweep/diskview.h"
#include "sweep/origin.h"
#include "sweep/judge.h"
#include "sweep/row.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// A driver's figure as JSON: the text it printed, null where JSON has no
// number for it.
std::string json_fig(const rav::printed& f) {
  // The text goes out unchanged, so the driver's own digits survive, and the reader keeps the
  // number's text too. An empty text would leave a member with no value, which is not JSON.
  return std::isfinite(f.value) && !f.text.empty() ? f.text : "null";
}

std::string json_rate(double v) { return std::isfinite(v) ? num(v, 3) : "null"; }

// A checked run's counts of sectors, as a record holds them; nothing for
// a run that was not checked.
std::string checks_json(const rec::checks& c) {
  // The absence of the member is what says "not checked": the reader turns the checks on wherever
  // it finds the object, so zero counts must not be written for an unchecked run.
  if (!c.on) return "";
  return ",\"verify\":{\"checked\":" + std::to_string(c.checked) + ",\"unstamped\":" + std::to_string(c.unstamped) +
         ",\"corrupt\":" + std::to_string(c.corrupt) + ",\"misplaced\":" + std::to_string(c.misplaced) +
         ",\"stale\":" + std::to_string(c.stale) + ",\"untracked\":" + std::to_string(c.untracked) + "}";
}

// What the user asked, beside the workload a run did.
std::string given_json(const request& q) {
  // Zero counts as not given, like a negative: a ramp of 0 is written as null, and so is a time of
  // 0 seconds.
  const auto secs = [](std::int64_t v) { return v > 0 ? std::to_string(v) : std::string("null"); };
  return "{\"iters\":" + std::to_string(q.iters) + ",\"seconds\":" + secs(q.seconds) +
         ",\"ramp\":" + secs(q.ramp) + "}";
}

// What steady was judged over, from the run's first begin: while every
// copy ran, after the ramp; null where that left no time.
std::string steady_window(const row& r) {
  // Both ends are offsets from the first begin. With copies beginning at 0 and 2 s, a ramp of 5 s
  // and the first copy ending at 4 s, the window would run from 5 s to 4 s, so it is null.
  if (r.judged_to_ns <= r.judged_from_ns) return "null";
  return "{\"from\":" + ms6(r.judged_from_ns) + ",\"to\":" + ms6(r.judged_to_ns) + "}";
}

// The copies' CPU over a good run and the host's processors meanwhile,
// shares in % (100: one processor all the window), null where not known:
// the busiest host's, then each host's apart.
std::string cpu_json(const row& r) {
  const cpu_figures& c = r.cpu;
  // Shares are held as fractions and written in %: 0.25 goes out as 25, and the reader divides by
  // 100 again. Switches per operation are no shares and are not scaled.
  const auto pct = [](double v, int d) { return std::isfinite(v) ? num(v * 100, d) : std::string("null"); };
  const auto per = [](double v) { return std::isfinite(v) ? num(v, 6) : std::string("null"); };
  std::string s = ",\"cpu\":{\"user_pct\":" + pct(c.user, 2) + ",\"sys_pct\":" + pct(c.sys, 2) +
                  ",\"copy_user_pct\":" + pct(c.copy_user, 2) + ",\"copy_sys_pct\":" + pct(c.copy_sys, 2) +
                  ",\"copy_max_pct\":" + pct(c.copy_most, 2) +
                  ",\"voluntary_switches_per_op\":" + per(c.voluntary_per_op) +
                  ",\"involuntary_switches_per_op\":" + per(c.involuntary_per_op) +
                  ",\"host_busy_pct\":" + pct(c.machine, 1) + ",\"host_busy_beyond_copies_pct\":" + pct(c.beyond, 1) +
                  ",\"hosts\":[";
  for (std::size_t i = 0; i < r.hosts_busy.size(); ++i) {
    const host_busy& h = r.hosts_busy[i];
    s += std::string(i ? "," : "") + "{\"host\":" + rec::json::quote(h.host) + ",\"busy_pct\":" + pct(h.machine, 1) +
         ",\"beyond_copies_pct\":" + pct(h.beyond, 1) + "}";
  }
  return s + "]}";
}

// A slot's figures, the members of its object: rates, latencies (ms)
// and the histogram.
std::string slot_lat_json(const slot_lat& f) {
  // Members only, without braces, so that the caller can put from_ms before them and the
  // directions after them in one object.
  std::string s = "\"ops\":" + std::to_string(f.ops) + ",\"ops_per_sec\":" + json_rate(f.ops_per_sec) +
                  ",\"mib_per_sec\":" + json_rate(f.mib_per_sec) + ",\"latency_ms\":{\"p50\":" + ms6(f.p50_ns) +
                  ",\"p99\":" + ms6(f.p99_ns) + ",\"p999\":" + ms6(f.p999_ns) + ",\"max\":" + ms6(f.max_ns) + "}";
  s += ",\"buckets\":[";
  // A bucket is named by its lower bound in place of its index. The reader finds the index from
  // that bound and refuses one that is not exactly a bucket's, or buckets that do not rise, so
  // they must be held in ascending order without repeats.
  for (std::size_t i = 0; i < f.buckets.size(); ++i)
    s += std::string(i ? "," : "") + "[" + std::to_string(rec::bounds_of(static_cast<int>(f.buckets[i].bucket)).lo) +
         "," + std::to_string(f.buckets[i].count) + "]";
  return s + "]";
}

std::string spread_json(const spread& v) {
  return "{\"min\":" + json_rate(v.min) + ",\"max\":" + json_rate(v.max) + ",\"mean\":" + json_rate(v.mean) +
         ",\"sd\":" + json_rate(v.sd) + "}";
}

// A direction's percentiles over the whole run (ms); null where it did
// none.
std::string direction_ms(const std::optional<rec::percentiles>& p) {
  if (!p) return "null";
  return "{\"p50\":" + ms6(p->p50) + ",\"p90\":" + ms6(p->p90) + ",\"p99\":" + ms6(p->p99) +
         ",\"p999\":" + ms6(p->p999) + ",\"p9999\":" + ms6(p->p9999) + ",\"max\":" + ms6(p->max) + "}";
}

// The longest a copy went without an operation, and the worst slot's p99
// beside the run's.
std::string stall_json(const row& r) {
  const slot_figures* w = worst_slot(r.line.each);
  // A negative gap means not known; 0 is a real figure and is written.
  std::string s = "{\"longest_gap_ms\":" + (r.longest_gap_ns >= 0 ? ms6(r.longest_gap_ns) : "null") + ",\"worst_slot\":";
  // Without a p99 above zero there is nothing to divide by below. A slot's p99 of 8 ms in a run of
  // 2 ms gives a ratio of 4.
  if (!w || !r.lat || r.lat->p99 == 0) return s + "null}";
  return s + "{\"from_ms\":" + ms6(w->from_ns) + ",\"p99\":" + ms6(w->all.p99_ns) + ",\"of_run_p99\":" +
         num(static_cast<double>(w->all.p99_ns) / static_cast<double>(r.lat->p99), 3) + "}}";
}

}  // namespace

std::string latency_over_time_json(const slots& t) {
  if (t.each.empty()) return "null";
  std::string s = "{\"slot_ms\":" + ms6(t.width_ns) + ",\"slots\":[";
  for (std::size_t i = 0; i < t.each.size(); ++i) {
    const slot_figures& f = t.each[i];
    s += std::string(i ? "," : "") + "{\"from_ms\":" + ms6(f.from_ns) + "," + slot_lat_json(f.all);
    // A direction without figures is left out, not written as null: the reader skips a missing
    // member but reads one that is there as a slot's figures.
    if (f.read) s += ",\"read\":{" + slot_lat_json(*f.read) + "}";
    if (f.write) s += ",\"write\":{" + slot_lat_json(*f.write) + "}";
    s += "}";
  }
  return s + "]}";
}

std::string device_over_time_json(const std::vector<disk_line>& lines, std::int64_t width_ns) {
  if (lines.empty()) return "null";
  using rec::json::quote;
  std::string s = "{\"slot_ms\":" + ms6(width_ns) + ",\"devices\":[";
  for (std::size_t k = 0; k < lines.size(); ++k) {
    const disk_line& d = lines[k];
    s += std::string(k ? "," : "") + "{\"host\":" + quote(d.host) + ",\"name\":" + quote(d.name) +
         ",\"first\":" + (d.first ? "true" : "false") + ",\"slots\":[";
    for (std::size_t i = 0; i < d.slots.size(); ++i) {
      const disk_slot& e = d.slots[i];
      const plat::disk_counts& n = e.n;
      // Figures worked out from the counts, for scripts; the reader takes only the counts and the
      // slot's times.
      const disk_slot_figures f = figures_of(e);
      s += std::string(i ? "," : "") + "{\"from_ms\":" + ms6(e.from_ns) + ",\"ms\":" + ms6(e.ns) +
           ",\"reads\":" + std::to_string(n.reads) + ",\"writes\":" + std::to_string(n.writes) +
           ",\"read_merges\":" + std::to_string(n.read_merges) + ",\"write_merges\":" + std::to_string(n.write_merges) +
           ",\"read_sectors\":" + std::to_string(n.read_sectors) +
           ",\"write_sectors\":" + std::to_string(n.write_sectors) + ",\"read_ms\":" + std::to_string(n.read_ms) +
           ",\"write_ms\":" + std::to_string(n.write_ms) + ",\"busy_ms\":" + std::to_string(n.busy_ms) +
           ",\"queue_ms\":" + std::to_string(n.queue_ms) + ",\"read_ops_per_sec\":" + json_rate(f.read_ops_per_sec) +
           ",\"write_ops_per_sec\":" + json_rate(f.write_ops_per_sec) +
           ",\"read_mib_per_sec\":" + json_rate(f.read_mib_per_sec) +
           ",\"write_mib_per_sec\":" + json_rate(f.write_mib_per_sec) + ",\"util_pct\":" + json_rate(f.util_pct) +
           ",\"queue\":" + json_rate(f.queue) + ",\"read_ms_per_op\":" + json_rate(f.read_ms_per_op) +
           ",\"write_ms_per_op\":" + json_rate(f.write_ms_per_op) + "}";
    }
    s += "]}";
  }
  return s + "]}";
}

std::string slots_json(const slots& t) {
  if (t.slot_ns <= 0) return "null";
  std::string s = "{\"slot_ms\":" + ms6(t.slot_ns) + ",\"whole\":" + std::to_string(t.whole) + ",\"ops_per_sec\":[";
  // A rate that is not finite becomes null in its place, so the later ones keep their position in
  // time.
  for (std::size_t i = 0; i < t.ops.size(); ++i) s += (i ? "," : "") + json_rate(t.ops[i]);
  return s + "]}";
}

std::string json_row(const row& r) {
  using rec::json::quote;
  // Workload first, then devices: the reader splits the list again by position, at the fixed
  // number of workload fields.
  std::vector<std::string> args = r.workload;
  args.insert(args.end(), r.devices.begin(), r.devices.end());
  // Named and numbered as the records are; where the run came from beside
  // the workload.
  std::string s = "{\"format\":" + quote(run_format) + ",\"version\":" + std::to_string(run_version) +
                  ",\"time\":" + quote(utc(r.time_ns)) +
                  ",\"host\":" + quote(r.host) + ",\"ravelor_version\":" + quote(r.version) + ",\"args\":[";
  for (std::size_t i = 0; i < args.size(); ++i) s += (i ? "," : "") + quote(args[i]);
  // The hosts' description is JSON already, so it goes in unquoted.
  s += "],\"workload\":" + workload_json(args) + ",\"given\":" + given_json(r.asked) +
       ",\"hosts\":" + (r.about.empty() ? "null" : r.about);
  s += ",\"copies\":" + std::to_string(r.copies) + ",\"repeat\":" + std::to_string(r.repeat) +
       ",\"status\":" + quote(r.ok ? "ok" : "failed") + ",\"error\":" + quote(r.why) +
       ",\"transfers\":" + (r.transfers.empty() ? "null" : rec::to_json(r.transfers)) +
       ",\"device\":" + (r.ok && r.lat ? disks_json(r.disks) : "null");
  // The same member names as a good run's, all null, so that a script finds each of them on any
  // line. A member added below needs its null here too.
  if (!r.ok || !r.lat) {
    return s + ",\"driver\":null,\"latency_ms\":null,\"begin_spread_ms\":null,"
               "\"end_spread_ms\":null,\"window_ms\":null,\"copy_ops_per_sec\":null,"
               "\"read\":null,\"write\":null,\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":null,"
               "\"cpu\":null,\"series\":null,\"latency_over_time\":null,\"device_over_time\":null,\"variation\":null,"
               "\"stall\":null,"
               "\"read_latency_ms\":null,\"write_latency_ms\":null" +
           checks_json(r.verify) + "}\n";
  }
  const rec::percentiles& p = *r.lat;
  s += ",\"driver\":{\"ms_per_op\":" + json_fig(r.driver[0]) +
       ",\"ops_per_sec\":" + json_fig(r.driver[1]) +
       ",\"kib_per_sec\":" + json_fig(r.driver[2]) + "}";
  // A null maximum is how the line says that the ramp left no operations to judge: the reader sets
  // in_ramp from it. The percentiles are written even then.
  s += ",\"latency_ms\":{\"mean\":" + (std::isfinite(p.mean) && !r.in_ramp ? num(p.mean / 1e6, 6) : "null") +
       ",\"p50\":" + ms6(p.p50) + ",\"p90\":" + ms6(p.p90) + ",\"p99\":" + ms6(p.p99) +
       ",\"p999\":" + ms6(p.p999) + ",\"p9999\":" + ms6(p.p9999) +
       ",\"max\":" + (r.in_ramp ? std::string("null") : ms6(p.max)) + "}";
  s += ",\"begin_spread_ms\":" + ms6(r.begin_spread_ns) + ",\"end_spread_ms\":" + ms6(r.end_spread_ns) +
       ",\"window_ms\":" + ms6(r.window_ns);
  s += ",\"copy_ops_per_sec\":{\"slowest\":" + json_rate(r.slowest) +
       ",\"median\":" + json_rate(r.median) + ",\"fastest\":" + json_rate(r.fastest) + "}";
  s += ",\"read\":" + rec::to_json(r.read) + ",\"write\":" + rec::to_json(r.write);
  // Three answers in one member: null stands for a run too short to judge, and the reader maps it
  // back so.
  const char* st = r.steady == steadiness::yes ? "true" : r.steady == steadiness::no ? "false" : "null";
  s += std::string(",\"steady\":") + st + ",\"steady_window_ms\":" + steady_window(r) +
       ",\"cpu_us_per_op\":" + (std::isfinite(r.cpu_us_per_op) ? num(r.cpu_us_per_op, 3) : "null") + cpu_json(r);
  s += ",\"series\":" + slots_json(r.line) + ",\"latency_over_time\":" + latency_over_time_json(r.line) +
       ",\"device_over_time\":" + device_over_time_json(r.dev_line, r.line.width_ns);
  // The number of slots decides whether there is a variation at all, and is written once for both
  // spreads.
  s += ",\"variation\":" +
       (r.varied.ops_per_sec.n ? "{\"slots\":" + std::to_string(r.varied.ops_per_sec.n) + ",\"ops_per_sec\":" +
                                     spread_json(r.varied.ops_per_sec) + ",\"mib_per_sec\":" + spread_json(r.varied.mib_per_sec) + "}"
                               : std::string("null"));
  s += ",\"stall\":" + stall_json(r) + ",\"read_latency_ms\":" + direction_ms(r.read_lat) +
       ",\"write_latency_ms\":" + direction_ms(r.write_lat) + checks_json(r.verify) + "}\n";
  return s;
}

}  // namespace sweep
