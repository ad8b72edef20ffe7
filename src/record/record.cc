#include "record/record.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <utility>

#include "record/json.h"

namespace rec {

namespace {

std::string num(std::uint64_t v) { return std::to_string(v); }
std::string num(std::int64_t v) { return std::to_string(v); }

// A slot's histogram: [lower bound, count] for each bucket that holds
// counts, as a direction's.
void cells_json(std::string& s, const sparse& h) {
  s += '[';
  for (std::size_t i = 0; i < h.size(); ++i) {
    if (i) s += ',';
    s += '[';
    s += num(bounds_of(static_cast<int>(h[i].bucket)).lo);
    s += ',';
    s += num(h[i].count);
    s += ']';
  }
  s += ']';
}

std::string moments_json(const moments& m) {
  return "{\"start_ns\":" + num(m.start) + ",\"begin_ns\":" + num(m.begin) +
         ",\"end_ns\":" + num(m.end) + "}";
}

// Version 2's operations over time and CPU time, after the directions; the
// slots last, as they are the long part.
std::string cpu_json(const cpu_time& c) {
  std::string s = "{\"user_ns\":" + num(c.user_ns) + ",\"sys_ns\":" + num(c.sys_ns);
  // Added within version 2, where told.
  if (c.voluntary >= 0 && c.involuntary >= 0)
    s += ",\"voluntary_switches\":" + num(c.voluntary) + ",\"involuntary_switches\":" + num(c.involuntary);
  return s + "}";
}

// The part of version 2 before its slots, up to the slots' "[".
std::string time_head(const record& r) {
  std::string s = ",\"cpu\":" + cpu_json(r.cpu);
  // Added within version 2, where told.
  if (r.cpu_begun.user_ns >= 0) s += ",\"cpu_begun\":" + cpu_json(r.cpu_begun);
  return s + ",\"slot_ms\":" + num(r.slot_ns / 1000000) + ",\"slot_ns\":" + num(r.slot_ns) +
         (r.longest_gap_ns >= 0 ? ",\"longest_gap_ns\":" + num(r.longest_gap_ns) : "") + ",\"slots\":[";
}

void slot_json(std::string& s, const slot& t) {
  s += '[';
  for (const std::uint64_t v : {t.reads, t.writes, t.bytes, t.lat_sum_ns}) {
    s += num(v);
    s += ',';
  }
  s += num(t.lat_max_ns);
  // A quiet slot is five numbers; one with operations adds each
  // direction's latencies, where it has them.
  if (t.reads + t.writes > 0 && t.has_lat()) {
    s += ',';
    cells_json(s, t.read_lat);
    s += ',';
    cells_json(s, t.write_lat);
  }
  s += ']';
}

std::string checks_json(const checks& c) {
  return ",\"verify\":{\"checked\":" + num(c.checked) + ",\"unstamped\":" + num(c.unstamped) +
         ",\"corrupt\":" + num(c.corrupt) + ",\"misplaced\":" + num(c.misplaced) +
         ",\"stale\":" + num(c.stale) + ",\"untracked\":" + num(c.untracked) + "}";
}

// The names the JSON gives each way of transfer.
constexpr const char* direct_name = "direct";
constexpr const char* buffered_name = "buffered";
constexpr std::pair<buffering, const char*> why_names[] = {{buffering::no_direct, "no_direct"},
                                                           {buffering::unaligned, "unaligned"}};

}  // namespace

void add(transfers& to, const transfers& from) {
  for (const transfer& t : from) {
    auto at = std::find_if(to.begin(), to.end(), [&](const transfer& u) { return u.device == t.device; });
    if (at == to.end())
      to.push_back(t);
    else if (!at->buffered())
      at->how = t.how;
  }
}

std::string to_json(const transfers& t) {
  std::string s = "[";
  for (std::size_t i = 0; i < t.size(); ++i) {
    s += std::string(i ? "," : "") + "{\"device\":" + json::quote(t[i].device) + ",\"io\":";
    if (!t[i].buffered()) {
      s += json::quote(direct_name) + "}";
      continue;
    }
    for (const auto& [how, name] : why_names)
      if (how == t[i].how) s += json::quote(buffered_name) + ",\"why\":" + json::quote(name) + "}";
  }
  return s + "]";
}

bool read_transfers(const json::value& v, transfers& out, std::string& why) {
  out.clear();
  why = "transfers: not a list of devices, each direct or buffered with a known reason";
  if (v.t != json::value::type::array) return false;
  for (const json::value& d : v.items) {
    const json::value* dev = d.get("device");
    const json::value* io = d.get("io");
    const json::value* reason = d.get("why");
    if (!dev || dev->t != json::value::type::string || !io || io->t != json::value::type::string) return false;
    transfer t{dev->text, buffering::direct};
    if (io->text == buffered_name) {
      const auto* at = reason && reason->t == json::value::type::string
                           ? std::find_if(std::begin(why_names), std::end(why_names),
                                          [&](const auto& n) { return reason->text == n.second; })
                           : std::end(why_names);
      if (at == std::end(why_names)) return false;
      t.how = at->first;
    } else if (io->text != direct_name || reason) {
      return false;
    }
    out.push_back(std::move(t));
  }
  why.clear();
  return true;
}

std::string to_json(const direction& d) {
  std::string s = "{\"ops\":" + num(d.ops) + ",\"bytes\":" + num(d.bytes) +
                  ",\"errors\":" + num(d.errors) + ",\"latency_ns\":{\"count\":" + num(d.lat.n) +
                  ",\"min\":" + num(d.lat.min) + ",\"max\":" + num(d.lat.max) +
                  ",\"sum\":" + num(d.lat.sum) + ",\"sub_buckets\":" + std::to_string(sub) +
                  ",\"buckets\":[";
  bool first = true;
  for (int b = 0; b < nbuckets; ++b) {
    const std::uint64_t c = d.lat.counts[static_cast<std::size_t>(b)];
    if (c == 0) continue;
    if (!first) s += ',';
    first = false;
    s += "[" + num(bounds_of(b).lo) + "," + num(c) + "]";
  }
  return s + "]}}";
}

namespace {

bool u64(const json::value& v, const char* key, std::uint64_t& out) {
  const json::value* m = v.get(key);
  return m && m->as_u64(out);
}

bool i64(const json::value& v, const char* key, std::int64_t& out) {
  const json::value* m = v.get(key);
  return m && m->as_i64(out);
}

bool read_moments(const json::value* v, moments& m) {
  return v && i64(*v, "start_ns", m.start) && i64(*v, "begin_ns", m.begin) &&
         i64(*v, "end_ns", m.end);
}

// A slot's histogram as cells_json writes it: each bucket once, in order.
bool read_cells(const json::value& v, sparse& out) {
  if (v.t != json::value::type::array) return false;
  // Exactly its room: an hour's slots are kept whole.
  out.reserve(v.items.size());
  for (const json::value& b : v.items) {
    std::uint64_t lo = 0, c = 0;
    if (b.t != json::value::type::array || b.items.size() != 2 || !b.items[0].as_u64(lo) ||
        !b.items[1].as_u64(c) || c == 0)
      return false;
    const int k = bucket_of(lo);
    if (bounds_of(k).lo != lo || (!out.empty() && out.back().bucket >= static_cast<std::uint32_t>(k))) return false;
    out.push_back({static_cast<std::uint32_t>(k), c});
  }
  return true;
}

// Version 2's CPU time and slots, which must hold the record's operations
// and bytes.
bool read_cpu(const json::value* cpu, const std::string& name, cpu_time& out, std::string& why) {
  if (!cpu || !i64(*cpu, "user_ns", out.user_ns) || !i64(*cpu, "sys_ns", out.sys_ns) || out.user_ns < -1 ||
      out.sys_ns < -1) {
    why = name + ": user_ns or sys_ns missing or not a time";
    return false;
  }
  // The switches are told both or neither.
  const bool vol = cpu->get("voluntary_switches"), invol = cpu->get("involuntary_switches");
  if (vol != invol || (vol && (!i64(*cpu, "voluntary_switches", out.voluntary) ||
                               !i64(*cpu, "involuntary_switches", out.involuntary) || out.voluntary < 0 ||
                               out.involuntary < 0))) {
    why = name + ": voluntary_switches and involuntary_switches not both counts";
    return false;
  }
  return true;
}

// One of the slots, as from_json reads them while it parses; false if
// `t` is none.
bool read_slot(const json::value& t, slot& s) {
  const bool lat = t.items.size() == 7;
  return t.t == json::value::type::array && (t.items.size() == 5 || lat) && t.items[0].as_u64(s.reads) &&
         t.items[1].as_u64(s.writes) && t.items[2].as_u64(s.bytes) && t.items[3].as_u64(s.lat_sum_ns) &&
         t.items[4].as_u64(s.lat_max_ns) &&
         (!lat || (read_cells(t.items[5], s.read_lat) && read_cells(t.items[6], s.write_lat) &&
                   total(s.read_lat) == s.reads && total(s.write_lat) == s.writes));
}

// What the slots held, added up as they are read.
struct slots_read {
  bool ok = true;  // each was one
  std::size_t n = 0;
  slot all;
};

// The rest of version 2, its slots already read.
bool read_time(const json::value& v, record& out, const slots_read& got, std::string& why) {
  if (!read_cpu(v.get("cpu"), "cpu", out.cpu, why)) return false;
  if (const json::value* b = v.get("cpu_begun"); b && !read_cpu(b, "cpu_begun", out.cpu_begun, why)) return false;
  std::int64_t ms = 0;
  if (!i64(v, "slot_ms", ms) || !i64(v, "slot_ns", out.slot_ns) || out.slot_ns < 0 ||
      ms != out.slot_ns / 1000000) {
    why = "slot_ms and slot_ns missing or not the same width";
    return false;
  }
  const json::value* slots = v.get("slots");
  if (!slots || slots->t != json::value::type::array) {
    why = "no slots";
    return false;
  }
  if (const json::value* g = v.get("longest_gap_ns"); g && (!g->as_i64(out.longest_gap_ns) || out.longest_gap_ns < 0)) {
    why = "longest_gap_ns is not a time";
    return false;
  }
  if (!got.ok) {
    why = "a slot is not [reads,writes,bytes,lat_sum_ns,lat_max_ns] with the histograms of its reads and writes";
    return false;
  }
  const slot& all = got.all;
  if (out.slot_ns == 0 && got.n > 0) {
    why = "slots without a slot width";
    return false;
  }
  if (out.slot_ns > 0 && (all.reads != out.read.ops || all.writes != out.write.ops ||
                          all.bytes != out.read.bytes + out.write.bytes)) {
    why = "the slots hold " + num(all.reads) + " reads, " + num(all.writes) + " writes, " +
          num(all.bytes) + " bytes; the record " + num(out.read.ops) + ", " +
          num(out.write.ops) + ", " + num(out.read.bytes + out.write.bytes);
    return false;
  }
  return true;
}

// The checks, where the record has them.
bool read_checks(const json::value& v, checks& c, std::string& why) {
  const json::value* m = v.get("verify");
  if (!m) return true;
  c.on = true;
  if (!u64(*m, "checked", c.checked) || !u64(*m, "unstamped", c.unstamped) ||
      !u64(*m, "corrupt", c.corrupt) || !u64(*m, "misplaced", c.misplaced) ||
      !u64(*m, "stale", c.stale) || !u64(*m, "untracked", c.untracked) ||
      c.unstamped + c.failed() > c.checked) {
    why = "verify: a count is missing, not a whole number, or more than were checked";
    return false;
  }
  return true;
}

}  // namespace

bool read_direction(const json::value* v, direction& d, std::string& why) {
  const json::value* l = v ? v->get("latency_ns") : nullptr;
  std::uint64_t subs = 0;
  if (!v || !u64(*v, "ops", d.ops) || !u64(*v, "bytes", d.bytes) ||
      !u64(*v, "errors", d.errors) || !l || !u64(*l, "count", d.lat.n) ||
      !u64(*l, "min", d.lat.min) || !u64(*l, "max", d.lat.max) || !u64(*l, "sum", d.lat.sum) ||
      !u64(*l, "sub_buckets", subs)) {
    why = "a count is missing or not a whole number";
    return false;
  }
  if (subs != static_cast<std::uint64_t>(sub)) {
    why = "histogram of " + num(subs) + " sub-buckets, not " + std::to_string(sub);
    return false;
  }
  const json::value* bs = l->get("buckets");
  if (!bs || bs->t != json::value::type::array) {
    why = "no buckets";
    return false;
  }
  std::uint64_t total = 0;
  for (const json::value& b : bs->items) {
    std::uint64_t lo = 0, c = 0;
    if (b.t != json::value::type::array || b.items.size() != 2 || !b.items[0].as_u64(lo) ||
        !b.items[1].as_u64(c) || bounds_of(bucket_of(lo)).lo != lo) {
      why = "a bucket is not [lower bound, count]";
      return false;
    }
    d.lat.counts[static_cast<std::size_t>(bucket_of(lo))] += c;
    total += c;
  }
  if (total != d.lat.n) {
    why = "the buckets hold " + num(total) + " values, the count says " + num(d.lat.n);
    return false;
  }
  return true;
}

bool write_json(const record& r, const slot_source& slots, const text_sink& out) {
  // Given on in pieces of about this much, so that a long record's text
  // is never whole in memory.
  constexpr std::size_t piece = 64 * 1024;
  std::string s = "{\"format\":" + json::quote(format_name) +
                  ",\"version\":" + std::to_string(r.version) + ",\"host\":" + json::quote(r.host) +
                  ",\"pid\":" + num(r.pid) + ",\"args\":[";
  for (std::size_t i = 0; i < r.args.size(); ++i) s += (i ? "," : "") + json::quote(r.args[i]);
  s += "],\"status\":" + json::quote(r.ok ? "ok" : "failed") + ",\"error\":" + json::quote(r.error) +
       ",\"clock\":" + moments_json(r.clock) + ",\"wall\":" + moments_json(r.wall) +
       ",\"read\":" + to_json(r.read) + ",\"write\":" + to_json(r.write);
  if (r.version >= 2) {
    s += time_head(r);
    slot scratch;
    for (std::size_t i = 0; i < slots.n; ++i) {
      if (i) s += ',';
      slot_json(s, slots.at(i, scratch));
      if (s.size() >= piece) {
        if (!out(s)) return false;
        s.clear();
      }
    }
    s += ']';
  }
  if (r.verify.on) s += checks_json(r.verify);
  if (!r.transfers.empty()) s += ",\"transfers\":" + to_json(r.transfers);
  s += "}\n";
  return out(s);
}

std::string to_json(const record& r) {
  std::string s;
  write_json(r, {r.slots.size(), [&](std::size_t i, slot&) -> const slot& { return r.slots[i]; }},
             [&](std::string_view t) {
               s += t;
               return true;
             });
  return s;
}

bool from_json(std::string_view text, record& out, std::string& why) {
  return from_json(text, out, why, [&](slot&& s) { out.slots.push_back(std::move(s)); });
}

bool from_json(std::string_view text, record& out, std::string& why, const std::function<void(slot&&)>& each_slot) {
  out = record();
  json::value v;
  // The slots, most of a long record, read one by one as they are
  // parsed: never the whole list's tree at once.
  slots_read got;
  const auto each = [&](const json::value& t, std::string&) {
    if (!got.ok) return true;
    slot s;
    got.ok = read_slot(t, s);
    if (!got.ok) return true;
    ++got.n;
    got.all.reads += s.reads;
    got.all.writes += s.writes;
    got.all.bytes += s.bytes;
    each_slot(std::move(s));
    return true;
  };
  if (!json::parse(text, v, why, {"slots"}, each)) return false;
  const json::value* f = v.get("format");
  std::int64_t version = 0;
  if (!f || f->t != json::value::type::string || f->text != format_name) {
    why = "not a plomet record";
    return false;
  }
  if (!i64(v, "version", version) || version < oldest_version || version > format_version) {
    why = "record version " + (v.get("version") ? v.get("version")->text : "?") + ", not " +
          std::to_string(oldest_version) + " to " + std::to_string(format_version);
    return false;
  }
  out.version = static_cast<int>(version);
  const json::value* host = v.get("host");
  const json::value* status = v.get("status");
  const json::value* error = v.get("error");
  const json::value* args = v.get("args");
  if (!host || host->t != json::value::type::string || !i64(v, "pid", out.pid) || !status ||
      status->t != json::value::type::string || !error ||
      error->t != json::value::type::string || !args ||
      args->t != json::value::type::array) {
    why = "host, pid, status, error or args missing";
    return false;
  }
  out.host = host->text;
  out.ok = status->text == "ok";
  out.error = error->text;
  for (const json::value& a : args->items) {
    if (a.t != json::value::type::string) {
      why = "an argument is not a string";
      return false;
    }
    out.args.push_back(a.text);
  }
  if (!read_moments(v.get("clock"), out.clock) || !read_moments(v.get("wall"), out.wall)) {
    why = "clock or wall moments missing";
    return false;
  }
  std::string w;
  if (!read_direction(v.get("read"), out.read, w)) {
    why = "read: " + w;
    return false;
  }
  if (!read_direction(v.get("write"), out.write, w)) {
    why = "write: " + w;
    return false;
  }
  if (out.version < 2) out.slots.clear();
  if (out.version >= 2 && !read_time(v, out, got, why)) return false;
  if (!read_checks(v, out.verify, why)) return false;
  // Told by a newer worker; an older one's record says nothing of it.
  const json::value* t = v.get("transfers");
  return !t || read_transfers(*t, out.transfers, why);
}

bool load(const std::string& path, record& out, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  if (in) text << in.rdbuf();
  if (!in) {
    why = "cannot be read";
    return false;
  }
  return from_json(text.str(), out, why);
}

std::string file_name(std::string_view host, std::int64_t pid) {
  std::string s;
  for (const char c : host) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                      c == '-' || c == '_' || c == '.';
    s += keep ? c : '_';
  }
  if (s.empty() || s[0] == '.') s.insert(0, "host");
  return s + "-" + std::to_string(pid) + ".json";
}

}  // namespace rec
