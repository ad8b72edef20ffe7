#include "sweep/jsonl_read.h"

#include <cmath>

#include "common/workload.h"
#include "record/json.h"
#include "record/record.h"
#include "sweep/jsonl.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

using rec::json::value;
using type = value::type;

// Member `name` of member `object` of `v`, where there is one.
const value* at(const value& v, const char* object, const char* name) {
  const value* o = v.get(object);
  return o ? o->get(name) : nullptr;
}

// A figure of the line, NaN where it has none (null).
double figure(const value* v) {
  double d = 0;
  return v && v->as_double(d) ? d : std::nan("");
}

bool ms(const value* v, std::uint64_t& ns) { return v && v->t == type::number && read_ms(v->text, ns); }

template <class T>
bool whole(const value* v, T& out) {
  std::int64_t i = 0;
  if (!v || !v->as_i64(i)) return false;
  out = static_cast<T>(i);
  return true;
}

// One slot's figures as latency_over_time_json writes them, and its
// histogram; `buckets` false: where there is one (a direction's of an
// earlier version has none).
bool slot_lat_of(const value& v, slot_lat& f, bool buckets) {
  const auto lat = [&](const char* name, std::uint64_t& ns) { return ms(at(v, "latency_ms", name), ns); };
  const value* o = v.get("ops");
  if (!o || !o->as_u64(f.ops) || !lat("p50", f.p50_ns) || !lat("p99", f.p99_ns) || !lat("p999", f.p999_ns) ||
      !lat("max", f.max_ns))
    return false;
  f.ops_per_sec = figure(v.get("ops_per_sec"));
  f.mib_per_sec = figure(v.get("mib_per_sec"));
  const value* bs = v.get("buckets");
  if (!bs) return !buckets;
  if (bs->t != type::array) return false;
  for (const value& b : bs->items) {
    std::uint64_t lo = 0, c = 0;
    if (b.t != type::array || b.items.size() != 2 || !b.items[0].as_u64(lo) || !b.items[1].as_u64(c)) return false;
    const int k = rec::bucket_of(lo);
    if (rec::bounds_of(k).lo != lo || (!f.buckets.empty() && f.buckets.back().bucket >= static_cast<std::uint32_t>(k)))
      return false;
    f.buckets.push_back({static_cast<std::uint32_t>(k), c});
  }
  return true;
}

// One of the latency over time's slots, as latency_over_time_json writes
// it; false where it is not the sweep's.
bool slot_of(const value& x, slot_figures& f) {
  std::uint64_t ns = 0;
  if (!ms(x.get("from_ms"), ns) || ns > INT64_MAX || !slot_lat_of(x, f.all, true)) return false;
  f.from_ns = static_cast<std::int64_t>(ns);
  for (const auto& [name, to] : {std::pair{"read", &f.read}, std::pair{"write", &f.write}}) {
    const value* d = x.get(name);
    if (!d) continue;
    slot_lat one;
    if (!slot_lat_of(*d, one, false)) return false;
    *to = one;
  }
  return true;
}

// The latency over time's slots, read one at a time as the line is parsed
// (an hour of them is most of the line: as a tree, many times its text).
struct slots_read {
  std::vector<slot_figures> each;
  bool bad = false;

  // One not the sweep's is said where the row is read, as of a line read
  // whole, not as JSON that is not.
  void take(const value& x) {
    slot_figures f;
    if (bad || !slot_of(x, f)) {
      bad = true;
      return;
    }
    each.push_back(std::move(f));
  }
};

// The latency over time, where the line has it (not one of an earlier
// version, nor of a run whose records kept no slots' histograms): its
// slots as `got` read them.
bool latency_over_time(const value& v, slots_read& got, slots& t) {
  const value* l = v.get("latency_over_time");
  if (!l || l->t == type::null) return true;
  const value* each = l->get("slots");
  std::uint64_t ns = 0;
  if (!ms(l->get("slot_ms"), ns) || ns == 0 || ns > INT64_MAX || !each || each->t != type::array || got.bad)
    return false;
  t.width_ns = static_cast<std::int64_t>(ns);
  t.each = std::move(got.each);
  return true;
}

// Each host's devices over the slots, where the line has them (not one
// of an earlier version, nor of a run with no device counters): the
// counts, from which the figures follow again.
bool device_over_time(const value& v, std::vector<disk_line>& out) {
  const value* l = v.get("device_over_time");
  if (!l || l->t == type::null) return true;
  const value* devs = l->get("devices");
  if (!devs || devs->t != type::array) return false;
  for (const value& d : devs->items) {
    disk_line x;
    const value* host = d.get("host");
    const value* name = d.get("name");
    const value* first = d.get("first");
    const value* each = d.get("slots");
    if (!host || host->t != type::string || !name || name->t != type::string || !first ||
        first->t != type::boolean || !each || each->t != type::array)
      return false;
    x.host = host->text;
    x.name = name->text;
    x.first = first->b;
    for (const value& e : each->items) {
      disk_slot k;
      std::uint64_t from = 0, len = 0;
      if (!ms(e.get("from_ms"), from) || !ms(e.get("ms"), len) || from > INT64_MAX || len > INT64_MAX) return false;
      k.from_ns = static_cast<std::int64_t>(from);
      k.ns = static_cast<std::int64_t>(len);
      plat::disk_counts& n = k.n;
      for (const auto& [key, to] :
           {std::pair{"reads", &n.reads}, std::pair{"writes", &n.writes}, std::pair{"read_merges", &n.read_merges},
            std::pair{"write_merges", &n.write_merges}, std::pair{"read_sectors", &n.read_sectors},
            std::pair{"write_sectors", &n.write_sectors}, std::pair{"read_ms", &n.read_ms},
            std::pair{"write_ms", &n.write_ms}, std::pair{"busy_ms", &n.busy_ms}, std::pair{"queue_ms", &n.queue_ms}}) {
        const value* c = e.get(key);
        if (!c || !c->as_u64(*to)) return false;
      }
      x.slots.push_back(k);
    }
    out.push_back(std::move(x));
  }
  return true;
}

spread spread_at(const value& v, const char* name, std::size_t n) {
  spread s;
  s.n = n;
  s.min = figure(at(v, name, "min"));
  s.max = figure(at(v, name, "max"));
  s.mean = figure(at(v, name, "mean"));
  s.sd = figure(at(v, name, "sd"));
  return s;
}

// The figures of a good run's line; false with `why` where its histograms
// or its time slots are none.
bool good(const value& v, slots_read& got, row& r, std::string& why) {
  const value* se = v.get("series");
  if (se && se->t != type::null) {
    const value* slot = se->get("slot_ms");
    const value* ops = se->get("ops_per_sec");
    std::uint64_t ns = 0, k = 0;
    if (!ms(slot, ns) || ns == 0 || ns > INT64_MAX || !se->get("whole") || !se->get("whole")->as_u64(k) ||
        !ops || ops->t != type::array || k > ops->items.size()) {
      why = "has no series of the sweep";
      return false;
    }
    r.line.slot_ns = static_cast<std::int64_t>(ns);
    r.line.whole = static_cast<std::size_t>(k);
    for (const value& o : ops->items) r.line.ops.push_back(figure(&o));
  }
  // Histograms where the line has them (a line made by hand for a chart
  // of time may not), and then both of the sweep's.
  std::string e;
  r.histograms = v.get("read") || v.get("write");
  if (r.histograms &&
      (!rec::read_direction(v.get("read"), r.read, e) || !rec::read_direction(v.get("write"), r.write, e))) {
    why = "has no histograms of the sweep: " + e;
    return false;
  }
  if (r.read.lat.n > 0) r.read_lat = rec::percentiles_of(r.read.lat);
  if (r.write.lat.n > 0) r.write_lat = rec::percentiles_of(r.write.lat);
  const char* names[] = {"ms_per_op", "ops_per_sec", "kib_per_sec"};
  for (std::size_t i = 0; i < 3; ++i) {
    const value* d = at(v, "driver", names[i]);
    r.driver[i] = {figure(d), d && d->t == type::number ? d->text : ""};
  }
  // The latencies the charts draw must be there for the row to have any;
  // the others are read where they are.
  rec::percentiles p;
  const auto lat = [&](const char* name, std::uint64_t& ns) { return ms(at(v, "latency_ms", name), ns); };
  if (lat("p50", p.p50) && lat("p99", p.p99) && lat("p999", p.p999)) {
    lat("p90", p.p90);
    lat("p9999", p.p9999);
    r.in_ramp = !lat("max", p.max);
    p.mean = figure(at(v, "latency_ms", "mean")) * 1e6;
    r.lat = p;
  }
  std::uint64_t ns = 0;
  if (ms(v.get("begin_spread_ms"), ns)) r.begin_spread_ns = static_cast<std::int64_t>(ns);
  if (ms(v.get("end_spread_ms"), ns)) r.end_spread_ns = static_cast<std::int64_t>(ns);
  if (ms(v.get("window_ms"), ns)) r.window_ns = static_cast<std::int64_t>(ns);
  r.slowest = figure(at(v, "copy_ops_per_sec", "slowest"));
  r.median = figure(at(v, "copy_ops_per_sec", "median"));
  r.fastest = figure(at(v, "copy_ops_per_sec", "fastest"));
  const value* st = v.get("steady");
  r.steady = st && st->t == type::boolean ? (st->b ? steadiness::yes : steadiness::no) : steadiness::too_short;
  if (ms(at(v, "steady_window_ms", "from"), ns)) r.judged_from_ns = static_cast<std::int64_t>(ns);
  if (ms(at(v, "steady_window_ms", "to"), ns)) r.judged_to_ns = static_cast<std::int64_t>(ns);
  r.cpu_us_per_op = figure(v.get("cpu_us_per_op"));
  // Of an older version: not told.
  r.cpu = {figure(at(v, "cpu", "user_pct")) / 100,
           figure(at(v, "cpu", "sys_pct")) / 100,
           figure(at(v, "cpu", "copy_user_pct")) / 100,
           figure(at(v, "cpu", "copy_sys_pct")) / 100,
           figure(at(v, "cpu", "copy_max_pct")) / 100,
           figure(at(v, "cpu", "voluntary_switches_per_op")),
           figure(at(v, "cpu", "involuntary_switches_per_op")),
           figure(at(v, "cpu", "host_busy_pct")) / 100,
           figure(at(v, "cpu", "host_busy_beyond_copies_pct")) / 100};
  if (const value* hs = at(v, "cpu", "hosts"); hs && hs->t == type::array)
    for (const value& h : hs->items) {
      const value* name = h.get("host");
      if (!name || name->t != type::string) {
        why = "has a host's CPU figures with no host";
        return false;
      }
      r.hosts_busy.push_back({name->text, figure(h.get("busy_pct")) / 100, figure(h.get("beyond_copies_pct")) / 100});
    }
  if (!latency_over_time(v, got, r.line)) {
    why = "has no latency over time of the sweep";
    return false;
  }
  if (!device_over_time(v, r.dev_line)) {
    why = "has a device over time that is not the sweep's";
    return false;
  }
  std::uint64_t n = 0;
  if (const value* va = v.get("variation"); va && va->t == type::object && va->get("slots") && va->get("slots")->as_u64(n))
    r.varied = {spread_at(*va, "ops_per_sec", static_cast<std::size_t>(n)), spread_at(*va, "mib_per_sec", static_cast<std::size_t>(n))};
  if (ms(at(v, "stall", "longest_gap_ms"), ns)) r.longest_gap_ns = static_cast<std::int64_t>(ns);
  // The device's view as the CSV and the table have it, where the line
  // tells it (an older one does not): its hosts' devices stay unread.
  if (const value* d = v.get("device"); d && d->t == type::object) {
    const value* counted = d->get("counters");
    const value* cached = d->get("from_cache");
    disk_totals& t = r.dev;
    t.counted = counted && counted->t == type::boolean && counted->b;
    t.from_cache = cached && cached->t == type::boolean && cached->b;
    for (const auto& [name, to] :
         {std::pair{"ops_per_sec", &t.ops_per_sec}, std::pair{"util_pct", &t.util_pct}, std::pair{"queue", &t.queue},
          std::pair{"read_ms_per_op", &t.read_ms_per_op}, std::pair{"write_ms_per_op", &t.write_ms_per_op},
          std::pair{"read_merges", &t.read_merges}, std::pair{"write_merges", &t.write_merges},
          std::pair{"issued_per_done", &t.issued_per_done}})
      *to = figure(d->get(name));
  }
  return true;
}

}  // namespace

bool read_json_lines(std::string_view text, const std::function<void(const row&)>& each, std::string& why) {
  std::size_t pos = 0;
  int n = 0;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view l = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++n;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty()) continue;
    value v;
    std::string w;
    const std::string line = "line " + std::to_string(n);
    slots_read got;
    if (!rec::json::parse(l, v, w, {"latency_over_time", "slots"},
                          [&](const value& x, std::string&) {
                            got.take(x);
                            return true;
                          })) {
      why = line + " is not JSON: " + w;
      return false;
    }
    // Named and numbered since the JSON lines said what they are (lines of
    // before say nothing): another format, or a newer version, whose
    // meaning this one cannot know, is no run to read.
    const value* format = v.get("format");
    if (format) {
      const value* version = v.get("version");
      std::uint64_t k = 0;
      if (format->t != type::string || format->text != run_format) {
        why = line + " is not a run of the sweep: its format is " + rec::json::write(*format) + ", not \"" +
              run_format + "\"";
        return false;
      }
      if (!version || !version->as_u64(k) || k == 0) {
        why = line + " has no version of its format";
        return false;
      }
      if (k > run_version) {
        why = line + " is of version " + std::to_string(k) + " of the sweep's JSON lines, newer than this " +
              "program reads (" + std::to_string(run_version) + "): read it with a newer ravelor-sweep";
        return false;
      }
    }
    const value* args = v.get("args");
    const value* status = v.get("status");
    row r;
    bool run = args && args->t == type::array && args->items.size() > rav::workload_fields &&
               whole(v.get("copies"), r.copies) && r.copies >= 1 && status && status->t == type::string;
    for (std::size_t i = 0; run && i < args->items.size(); ++i) {
      const value& a = args->items[i];
      run = a.t == type::string;
      (i < rav::workload_fields ? r.workload : r.devices).push_back(a.text);
    }
    if (!run) {
      why = line + " is not a run of the sweep";
      return false;
    }
    if (const value* t = v.get("time"); t && t->t == type::string) read_utc(t->text, r.time_ns);
    for (const auto& [name, to] : {std::pair{"host", &r.host}, std::pair{"ravelor_version", &r.version},
                                   std::pair{"error", &r.why}})
      if (const value* s = v.get(name); s && s->t == type::string) *to = s->text;
    whole(v.get("repeat"), r.repeat);
    if (const value* h = v.get("hosts"); h && h->t == type::array) r.about = rec::json::write(*h);
    // What the user asked, where the line says.
    const value* gs = at(v, "given", "seconds");
    r.told = whole(at(v, "given", "iters"), r.asked.iters) && gs && (gs->t == type::null || whole(gs, r.asked.seconds));
    whole(at(v, "given", "ramp"), r.asked.ramp);
    if (const value* c = v.get("verify"); c && c->t == type::object) {
      rec::checks& k = r.verify;
      k.on = true;
      for (const auto& [name, to] : {std::pair{"checked", &k.checked}, std::pair{"unstamped", &k.unstamped},
                                     std::pair{"corrupt", &k.corrupt}, std::pair{"misplaced", &k.misplaced},
                                     std::pair{"stale", &k.stale}, std::pair{"untracked", &k.untracked}})
        if (const value* x = c->get(name)) x->as_u64(*to);
    }
    // How the run reached each device, where the line says (null: not told).
    if (const value* t = v.get("transfers"); t && t->t != type::null && !rec::read_transfers(*t, r.transfers, w)) {
      why = line + " " + w;
      return false;
    }
    r.ok = status->text == "ok";
    if (r.ok && !good(v, got, r, w)) {
      why = line + " " + w;
      return false;
    }
    each(r);
  }
  return true;
}

}  // namespace sweep
