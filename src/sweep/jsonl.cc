#include "sweep/jsonl.h"

#include <cmath>

#include "record/json.h"
#include "record/record.h"
#include "sweep/origin.h"
#include "sweep/judge.h"
#include "sweep/row.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// A driver's figure as JSON: the text it printed, null where JSON has no
// number for it.
std::string json_fig(const rav::printed& f) {
  return std::isfinite(f.value) && !f.text.empty() ? f.text : "null";
}

std::string json_rate(double v) { return std::isfinite(v) ? num(v, 3) : "null"; }

// A checked run's counts of sectors, as a record holds them; nothing for
// a run that was not checked.
std::string checks_json(const rec::checks& c) {
  if (!c.on) return "";
  return ",\"verify\":{\"checked\":" + std::to_string(c.checked) + ",\"unstamped\":" + std::to_string(c.unstamped) +
         ",\"corrupt\":" + std::to_string(c.corrupt) + ",\"misplaced\":" + std::to_string(c.misplaced) +
         ",\"stale\":" + std::to_string(c.stale) + ",\"untracked\":" + std::to_string(c.untracked) + "}";
}

// What the user asked, beside the workload a run did.
std::string given_json(const request& q) {
  const auto secs = [](std::int64_t v) { return v > 0 ? std::to_string(v) : std::string("null"); };
  return "{\"iters\":" + std::to_string(q.iters) + ",\"seconds\":" + secs(q.seconds) +
         ",\"ramp\":" + secs(q.ramp) + "}";
}

// What steady was judged over, from the run's first begin: while every
// copy ran, after the ramp; null where that left no time.
std::string steady_window(const run_result& r) {
  if (r.judged_to_ns <= r.judged_from_ns) return "null";
  return "{\"from\":" + ms6(r.judged_from_ns) + ",\"to\":" + ms6(r.judged_to_ns) + "}";
}

}  // namespace

std::string series_json(const timeline& t) {
  if (t.slot_ns <= 0) return "null";
  std::string s = "{\"slot_ms\":" + ms6(t.slot_ns) + ",\"whole\":" + std::to_string(whole_bins(t)) +
                  ",\"ops_per_sec\":[";
  const std::vector<double> v = rates(t);
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + json_rate(v[i]);
  return s + "]}";
}

std::string json_row(const run_result& r) {
  using rec::json::quote;
  // Named and numbered as the records are; where the run came from beside
  // the workload.
  std::string s = "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":" + quote(utc(r.time_ns)) +
                  ",\"host\":" + quote(r.host) + ",\"ravelor_version\":" + quote(RAVELOR_VERSION) + ",\"args\":[";
  for (std::size_t i = 0; i < r.args.size(); ++i) s += (i ? "," : "") + quote(r.args[i]);
  s += "],\"workload\":" + workload_json(r.args) + ",\"given\":" + given_json(r.asked) +
       ",\"hosts\":" + (r.about.empty() ? "null" : r.about);
  s += ",\"copies\":" + std::to_string(r.copies) + ",\"repeat\":" + std::to_string(r.repeat) +
       ",\"status\":" + quote(r.ok ? "ok" : "failed") + ",\"error\":" + quote(r.why);
  if (!r.ok) {
    return s + ",\"driver\":null,\"latency_ms\":null,\"begin_spread_ms\":null,"
               "\"end_spread_ms\":null,\"window_ms\":null,\"copy_ops_per_sec\":null,"
               "\"read\":null,\"write\":null,\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":null,"
               "\"series\":null" +
           checks_json(r.verify) + "}\n";
  }
  const rec::summary& m = r.sum;
  const rec::percentiles p = rec::percentiles_of(m.all);
  s += ",\"driver\":{\"ms_per_op\":" + json_fig(r.figs[0]) +
       ",\"ops_per_sec\":" + json_fig(r.figs[1]) +
       ",\"kib_per_sec\":" + json_fig(r.figs[2]) + "}";
  const double mean = lat_mean(r, p);
  s += ",\"latency_ms\":{\"mean\":" + (std::isfinite(mean) && !r.in_ramp ? num(mean / 1e6, 6) : "null") +
       ",\"p50\":" + ms6(p.p50) + ",\"p90\":" + ms6(p.p90) + ",\"p99\":" + ms6(p.p99) +
       ",\"p999\":" + ms6(p.p999) + ",\"p9999\":" + ms6(p.p9999) +
       ",\"max\":" + (r.in_ramp ? std::string("null") : ms6(lat_max(r, p))) + "}";
  s += ",\"begin_spread_ms\":" + ms6(m.begin_spread()) + ",\"end_spread_ms\":" + ms6(m.end_spread()) +
       ",\"window_ms\":" + ms6(m.last_end - m.first_begin);
  s += ",\"copy_ops_per_sec\":{\"slowest\":" + json_rate(m.slowest) +
       ",\"median\":" + json_rate(m.median) + ",\"fastest\":" + json_rate(m.fastest) + "}";
  s += ",\"read\":" + rec::to_json(m.read) + ",\"write\":" + rec::to_json(m.write);
  const char* st = r.steady == steadiness::yes ? "true" : r.steady == steadiness::no ? "false" : "null";
  const double cpu = cpu_us_per_op(r);
  s += std::string(",\"steady\":") + st + ",\"steady_window_ms\":" + steady_window(r) +
       ",\"cpu_us_per_op\":" + (std::isfinite(cpu) ? num(cpu, 3) : "null");
  s += ",\"series\":" + series_json(r.line) + checks_json(r.verify) + "}\n";
  return s;
}

}  // namespace sweep
