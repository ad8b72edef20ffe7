/*
 * Turns one host's part of a run into a single JSON object and back. encode appends the text piece
 * by piece; decode parses it, checks the kind, length and range of what it takes, and fills a
 * fresh host_part. Objects are read by key, but the lists of counts are read by position alone, so
 * the order in encode and the pointer tables in decode and readings_of must change together. The
 * summary and the line are JSON documents of their own, carried as quoted strings and read last by
 * their own from_json.
 */
#include "sweep/wire.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "record/json.h"
#include "record/record.h"

namespace sweep {

namespace {

std::string strings(const std::vector<std::string>& v) {
  std::string s = "[";
  for (std::size_t i = 0; i < v.size(); ++i) s += (i ? "," : "") + rec::json::quote(v[i]);
  return s + "]";
}

// Leaves `out` as it was where the key is absent or holds something other than a string; an empty
// string is accepted.
bool str(const rec::json::value& v, const char* key, std::string& out) {
  const rec::json::value* m = v.get(key);
  if (!m || m->t != rec::json::value::type::string) return false;
  out = m->text;
  return true;
}

// A share exactly, or null where not known.
std::string share(double v) {
  // JSON has no NaN or infinity, so both go out as null, and share_of reads null back as NaN.
  if (!std::isfinite(v)) return "null";
  char b[32];
  // Seventeen significant digits bring a double back bit for bit; the longest such text, sign and
  // exponent included, is 24 characters, so it fits in b.
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

// A share of at most `most`, or null.
bool share_of(const rec::json::value* v, double& out, double most = 1) {
  // A null in the text means not known and succeeds with NaN; a key that is absent altogether
  // fails on the next line.
  if (v && v->t == rec::json::value::type::null) return out = std::nan(""), true;
  return v && v->as_double(out) && out >= 0 && out <= most;
}

}  // namespace

std::string encode(const host_part& h) {
  std::string s = "{\"host\":" + rec::json::quote(h.host) + ",\"time_ns\":" + std::to_string(h.time_ns) +
                  ",\"args\":" + strings(h.args) + ",\"why\":" + rec::json::quote(h.why) + ",\"text\":[";
  for (std::size_t k = 0; k < 3; ++k) s += std::string(k ? "," : "") + rec::json::quote(h.figs[k].text);
  // The summary in the record library's own form, as a string within.
  const rec::checks& c = h.verify;
  // Quoting the two documents keeps their text whole, so decode can hand each one unchanged to its
  // own reader.
  s += "],\"sum\":" + rec::json::quote(rec::to_json(h.sum)) + ",\"line\":" + rec::json::quote(to_json(h.line)) +
       ",\"cpu_ns\":" + std::to_string(h.cpu_ns) + ",\"procs\":" + std::to_string(h.procs) + ",\"cpu\":[";
  // decode's `into` table has these six in the same order. A comma is left out only straight after
  // the opening bracket, which s.back() tells.
  for (const std::int64_t n : {h.cpu.user_ns, h.cpu.sys_ns, h.cpu.voluntary, h.cpu.involuntary, h.cpu.copies, h.cpu.span_ns})
    s += (s.back() == '[' ? "" : ",") + std::to_string(n);
  s += "],\"cpu_most\":" + share(h.cpu.most) + ",\"machine\":" + share(h.machine) + ",\"beyond\":" + share(h.beyond) + ",\"verify\":[";
  // The flag is widened so that all seven share one type; it travels as 0 or 1, and decode refuses
  // other values.
  for (const std::uint64_t n : {std::uint64_t{c.on}, c.checked, c.unstamped, c.corrupt, c.misplaced, c.stale, c.untracked})
    s += (s.back() == '[' ? "" : ",") + std::to_string(n);
  s += "],\"disks\":[";
  for (const disk_use& d : h.disks) {
    const plat::disk_counts& n = d.n;
    // Each disk closes with its own bracket, so s ends in '[' only before the first one. A disk is
    // twelve items: its name, the flag, then ten counts.
    s += (s.back() == '[' ? "[" : ",[") + rec::json::quote(d.name) + (d.first ? ",1" : ",0");
    for (const std::uint64_t v : {n.reads, n.read_merges, n.read_sectors, n.read_ms, n.writes, n.write_merges,
                                  n.write_sectors, n.write_ms, n.busy_ms, n.queue_ms})
      s += "," + std::to_string(v);
    s += "]";
  }
  s += "],\"uncounted\":" + strings(h.uncounted) + ",\"disks_ns\":" + std::to_string(h.disks_ns);
  // The readings through the run: their times, then each device's counts,
  // ten to a reading, each list one string of numbers, which the lead host
  // reads as text (an hour's are some 36000 readings a device).
  s += ",\"readings\":[\"";
  for (std::size_t i = 0; i < h.readings.at_ns.size(); ++i) s += (i ? " " : "") + std::to_string(h.readings.at_ns[i]);
  s += "\",[";
  for (std::size_t k = 0; k < h.readings.disks.size(); ++k) {
    const disk_readings::series& d = h.readings.disks[k];
    s += (k ? ",[" : "[") + rec::json::quote(d.name) + (d.first ? ",1,\"" : ",0,\"");
    for (std::size_t i = 0; i < d.n.size(); ++i) {
      const plat::disk_counts& n = d.n[i];
      // Just after the opening quote no blank is due; later s ends in a digit. Two readings of a
      // device thus give twenty numbers in one string, the earlier reading's ten in front.
      for (const std::uint64_t v : {n.reads, n.read_merges, n.read_sectors, n.read_ms, n.writes, n.write_merges,
                                    n.write_sectors, n.write_ms, n.busy_ms, n.queue_ms})
        s += (s.back() == '"' ? "" : " ") + std::to_string(v);
    }
    s += "\"]";
  }
  return s + "]]}";
}

namespace {

// The numbers of `text`, one blank between, as encode writes them.
template <class T>
bool numbers(const std::string& text, std::vector<T>& out) {
  const char* p = text.data();
  const char* const end = p + text.size();
  // "1 2" gives two numbers, while "1 ", " 1" and "1  2" fail, since from_chars skips no blanks
  // and needs a digit. A number too large for T fails too. Empty text succeeds with no numbers, as
  // for a run without readings. `out` must come in empty, or a blank is expected before the first
  // number.
  while (p < end) {
    if (!out.empty() || p != text.data()) {
      if (*p != ' ') return false;
      ++p;
    }
    T v{};
    const auto [next, err] = std::from_chars(p, end, v);
    if (err != std::errc() || next == p) return false;
    out.push_back(v);
    p = next;
  }
  return true;
}

// The readings as encode writes them.
bool readings_of(const rec::json::value* v, disk_readings& r) {
  using type = rec::json::value::type;
  // The times are read first because their number fixes how many counts each device must have.
  if (!v || v->t != type::array || v->items.size() != 2 || v->items[0].t != type::string ||
      v->items[1].t != type::array || !numbers(v->items[0].text, r.at_ns))
    return false;
  for (const rec::json::value& d : v->items[1].items) {
    std::uint64_t first = 0;
    std::vector<std::uint64_t> c;
    // Three times call for exactly thirty counts; the check is what keeps the indexing below
    // within c.
    if (d.t != type::array || d.items.size() != 3 || d.items[0].t != type::string || !d.items[1].as_u64(first) ||
        first > 1 || d.items[2].t != type::string || !numbers(d.items[2].text, c) || c.size() != 10 * r.at_ns.size())
      return false;
    disk_readings::series s{d.items[0].text, first == 1, std::vector<plat::disk_counts>(r.at_ns.size())};
    for (std::size_t i = 0; i < s.n.size(); ++i) {
      plat::disk_counts& k = s.n[i];
      std::uint64_t* at[] = {&k.reads,  &k.read_merges,  &k.read_sectors,  &k.read_ms, &k.writes,
                             &k.write_merges, &k.write_sectors, &k.write_ms, &k.busy_ms, &k.queue_ms};
      // Reading i starts at 10 * i, so the third reading's read_sectors (i = 2, f = 2) is c[22].
      for (std::size_t f = 0; f < 10; ++f) *at[f] = c[10 * i + f];
    }
    r.disks.push_back(std::move(s));
  }
  return true;
}

}  // namespace

// Starts from an empty part, so nothing of an earlier one stays, and fills it while checking.
// After false, h may be half filled and is not to be used; `why` then holds the parser's reason or
// says that this is no host's run.
bool decode(std::string_view text, host_part& h, std::string& why) {
  h = host_part();
  rec::json::value v;
  if (!rec::json::parse(text, v, why)) return false;
  const rec::json::value* args = v.get("args");
  const rec::json::value* texts = v.get("text");
  const rec::json::value* time = v.get("time_ns");
  std::string sum;
  // Set ahead of the checks, so that each plain return false below already carries a reason.
  why = "not a host's run";
  if (!str(v, "host", h.host) || !str(v, "why", h.why) || !time || !time->as_i64(h.time_ns) || !args ||
      args->t != rec::json::value::type::array || !texts || texts->t != rec::json::value::type::array ||
      texts->items.size() != 3 || !str(v, "sum", sum))
    return false;
  for (const rec::json::value& a : args->items) {
    if (a.t != rec::json::value::type::string) return false;
    h.args.push_back(a.text);
  }
  for (std::size_t k = 0; k < 3; ++k) {
    const rec::json::value& t = texts->items[k];
    if (t.t != rec::json::value::type::string) return false;
    rav::printed& f = h.figs[k];
    f.text = t.text;
    // The figure is the driver's text read again, as from its line.
    if (!f.text.empty() && !rav::read_figure(f.text, f.value)) return false;
  }
  const rec::json::value* cpu = v.get("cpu_ns");
  const rec::json::value* procs = v.get("procs");
  std::string line;
  std::int64_t n = 0;
  // The count is read in 64 bits and held to 0 to 1048576 before it is narrowed to int, so the
  // cast cannot change it.
  if (!cpu || !cpu->as_i64(h.cpu_ns) || !procs || !procs->as_i64(n) || n < 0 || n > 1 << 20 || !str(v, "line", line))
    return false;
  h.procs = static_cast<int>(n);
  const rec::json::value* use = v.get("cpu");
  if (!use || use->t != rec::json::value::type::array || use->items.size() != 6) return false;
  std::int64_t* into[] = {&h.cpu.user_ns, &h.cpu.sys_ns, &h.cpu.voluntary, &h.cpu.involuntary, &h.cpu.copies, &h.cpu.span_ns};
  // Values down to -1 are accepted here, anything lower refused.
  for (std::size_t k = 0; k < 6; ++k)
    if (!use->items[k].as_i64(*into[k]) || *into[k] < -1) return false;
  // cpu_most may run up to a million, where the other two are shares of at most 1; null is taken
  // for each of the three.
  if (!share_of(v.get("cpu_most"), h.cpu.most, 1e6) || !share_of(v.get("machine"), h.machine) ||
      !share_of(v.get("beyond"), h.beyond))
    return false;
  const rec::json::value* checks = v.get("verify");
  if (!checks || checks->t != rec::json::value::type::array || checks->items.size() != 7) return false;
  rec::checks& c = h.verify;
  // Read as a number first, as the table needs pointers of one type, and made a bool once it is
  // known to be 0 or 1.
  std::uint64_t on = 0;
  std::uint64_t* to[] = {&on, &c.checked, &c.unstamped, &c.corrupt, &c.misplaced, &c.stale, &c.untracked};
  for (std::size_t k = 0; k < 7; ++k)
    if (!checks->items[k].as_u64(*to[k])) return false;
  if (on > 1) return false;
  c.on = on == 1;
  const rec::json::value* disks = v.get("disks");
  const rec::json::value* uncounted = v.get("uncounted");
  const rec::json::value* span = v.get("disks_ns");
  if (!disks || disks->t != rec::json::value::type::array || !uncounted ||
      uncounted->t != rec::json::value::type::array || !span || !span->as_i64(h.disks_ns))
    return false;
  for (const rec::json::value& d : disks->items) {
    if (d.t != rec::json::value::type::array || d.items.size() != 12 ||
        d.items[0].t != rec::json::value::type::string)
      return false;
    disk_use u;
    u.name = d.items[0].text;
    plat::disk_counts& k = u.n;
    std::uint64_t first = 0;
    // The flag leads the table, so entry i belongs to item i + 1, the name being item 0.
    std::uint64_t* at[] = {&first,          &k.reads,         &k.read_merges, &k.read_sectors,
                           &k.read_ms,      &k.writes,        &k.write_merges, &k.write_sectors,
                           &k.write_ms,     &k.busy_ms,       &k.queue_ms};
    for (std::size_t i = 0; i < 11; ++i)
      if (!d.items[i + 1].as_u64(*at[i])) return false;
    if (first > 1) return false;
    u.first = first == 1;
    h.disks.push_back(std::move(u));
  }
  for (const rec::json::value& a : uncounted->items) {
    if (a.t != rec::json::value::type::string) return false;
    h.uncounted.push_back(a.text);
  }
  if (!readings_of(v.get("readings"), h.readings)) return false;
  // The inner readers report into a string of their own, so that their reason can follow the
  // general one.
  std::string w;
  if (!rec::from_json(sum, h.sum, w)) {
    why = "not a host's run: " + w;
    return false;
  }
  if (!from_json(line, h.line, w)) {
    why = "not a host's run: " + w;
    return false;
  }
  // Still holds the reason set before the checks, so success has to clear it.
  why.clear();
  return true;
}

}  // namespace sweep
