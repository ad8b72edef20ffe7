/*
 * Lays the time slots of copies or hosts onto one common row of bins, judges the resulting rates
 * for steadiness, and carries a time line to and from JSON. Summing has two stages whose order
 * matters: the frame is first widened to the earliest begin and latest end of the parts, then each
 * part is added at its offset from that begin. `combine`, for finished time lines, and `sum_of`,
 * for records, share `add_at`, so their arithmetic is the same. A default time line, with slot_ns
 * 0, stands for no answer.
 */
#include "sweep/timeline.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "record/json.h"

namespace sweep {

void add_counts(bin& to, const bin& from) {
  to.reads += from.reads;
  to.writes += from.writes;
  to.bytes += from.bytes;
  to.max_ns = std::max(to.max_ns, from.max_ns);
  rec::add(to.read_lat, from.read_lat);
  rec::add(to.write_lat, from.write_lat);
}

namespace {

// One copy's time line, its `n` slots given by `at`.
template <class At>
timeline line_of(const rec::record& r, bool wall, std::size_t n, const At& at) {
  timeline t;
  if (r.slot_ns <= 0) return t;
  const rec::moments& m = wall ? r.wall : r.clock;
  t.slot_ns = r.slot_ns;
  t.begin_ns = m.begin;
  t.end_ns = m.end;
  t.lat = true;
  t.longest_gap_ns = r.longest_gap_ns;
  t.bins.reserve(n);
  rec::slot scratch;
  for (std::size_t i = 0; i < n; ++i) {
    const rec::slot& s = at(i, scratch);
    t.bins.push_back({static_cast<double>(s.reads + s.writes), static_cast<double>(s.lat_sum_ns), s.lat_max_ns,
                      s.reads, s.writes, s.bytes, s.lat_max_ns, s.read_lat, s.write_lat});
    t.lat = t.lat && s.has_lat();
  }
  return t;
}

}  // namespace

timeline timeline_of(const rec::record& r, bool wall) {
  return line_of(r, wall, r.slots.size(), [&](std::size_t i, rec::slot&) -> const rec::slot& { return r.slots[i]; });
}

namespace {

// A part of `n` bins, `at(i)` each (given once, in order), that begins at
// `begin_ns` on the run's clock, d after the run: it falls q bins and r
// ns in, and each of its bins shares out over two of the run's, by how
// much of it lies in each.
template <class At>
void add_at(timeline& t, std::int64_t begin_ns, std::size_t n, const At& at) {
  // `begin_ns` must not be before the run's begin: a negative `d` would become a huge index in the
  // cast. With w = 100 and d = 250, q is 2, r is 50 and `later` is 0.5, so a bin of 8 operations
  // gives 4 to bin 2 + i and 4 to bin 3 + i.
  const std::int64_t w = t.slot_ns;
  const std::int64_t d = begin_ns - t.begin_ns;
  const std::size_t q = static_cast<std::size_t>(d / w);
  const std::int64_t r = d % w;
  const double later = static_cast<double>(r) / static_cast<double>(w);
  // One bin more when the part is off the grid, since its last bin spills over. The vector grows
  // before the loop because `first` and `next` are references into it, which a resize could break.
  const std::size_t need = q + n + (r ? 1 : 0);
  if (t.bins.size() < need) t.bins.resize(need);
  for (std::size_t i = 0; i < n; ++i) {
    const bin& b = at(i);
    bin& first = t.bins[q + i];
    first.ops += r ? b.ops * (1 - later) : b.ops;
    first.lat_sum_ns += r ? b.lat_sum_ns * (1 - later) : b.lat_sum_ns;
    // A largest latency cannot be shared out, so both bins the slot touches take it whole.
    first.lat_max_ns = std::max(first.lat_max_ns, b.lat_max_ns);
    if (r) {
      bin& next = t.bins[q + i + 1];
      next.ops += b.ops * later;
      next.lat_sum_ns += b.lat_sum_ns * later;
      next.lat_max_ns = std::max(next.lat_max_ns, b.lat_max_ns);
    }
    // Whole, in the bin that holds the slot's middle.
    add_counts(t.bins[q + i + (2 * r >= w ? 1 : 0)], b);
  }
}

void add_part(timeline& t, const timeline& p, std::int64_t shift_ns = 0) {
  add_at(t, p.begin_ns + shift_ns, p.bins.size(), [&](std::size_t i) -> const bin& { return p.bins[i]; });
  t.lat = t.lat && p.lat;
}

// A copy's `n` slots, `at(i, scratch)` each, added as its time line's
// bins would be, one at a time: its line is never had whole.
template <class At>
void add_slots(timeline& t, std::int64_t begin_ns, std::size_t n, const At& at) {
  // One bin serves for all slots. Each of its fields is set anew, so nothing carries over from the
  // slot before, and `add_at` is done with it before asking for the next.
  bin b;
  rec::slot scratch;
  add_at(t, begin_ns, n, [&](std::size_t i) -> const bin& {
    const rec::slot& s = at(i, scratch);
    b.ops = static_cast<double>(s.reads + s.writes);
    b.lat_sum_ns = static_cast<double>(s.lat_sum_ns);
    b.lat_max_ns = b.max_ns = s.lat_max_ns;
    b.reads = s.reads;
    b.writes = s.writes;
    b.bytes = s.bytes;
    b.read_lat = s.read_lat;
    b.write_lat = s.write_lat;
    t.lat = t.lat && s.has_lat();
    return b;
  });
}

// The run's frame of parts of width `w`, from each one's begin, end and
// longest gap.
void take_in(timeline& t, std::int64_t begin_ns, std::int64_t end_ns, std::int64_t gap_ns) {
  t.begin_ns = std::min(t.begin_ns, begin_ns);
  t.end_ns = std::max(t.end_ns, end_ns);
  // A gap is one copy's: not known if any part does not tell it.
  if (t.longest_gap_ns >= 0) t.longest_gap_ns = gap_ns < 0 ? -1 : std::max(t.longest_gap_ns, gap_ns);
}

timeline frame(std::int64_t w, std::int64_t begin_ns, std::int64_t end_ns) {
  timeline t;
  t.slot_ns = w;
  t.begin_ns = begin_ns;
  t.end_ns = end_ns;
  t.lat = true;
  // Zero, not the default -1, which `take_in` would read as not known and keep.
  t.longest_gap_ns = 0;
  return t;
}

// A run's bins hold no more room than their buckets.
void tight(timeline& t) {
  for (bin& b : t.bins) {
    b.read_lat.shrink_to_fit();
    b.write_lat.shrink_to_fit();
  }
}

}  // namespace

timeline combine(const std::vector<const timeline*>& parts, const std::vector<std::int64_t>& shift_ns) {
  if (parts.empty()) return {};
  const auto shift = [&](std::size_t i) { return i < shift_ns.size() ? shift_ns[i] : 0; };
  const std::int64_t w = parts.front()->slot_ns;
  for (const timeline* p : parts)
    if (p->slot_ns <= 0 || p->slot_ns != w) return {};
  // The first part only seeds the frame. All parts are taken in before one is added, since bins
  // already placed would be wrong if the begin then moved earlier.
  timeline t = frame(w, parts.front()->begin_ns + shift(0), parts.front()->end_ns + shift(0));
  for (std::size_t i = 0; i < parts.size(); ++i)
    take_in(t, parts[i]->begin_ns + shift(i), parts[i]->end_ns + shift(i), parts[i]->longest_gap_ns);
  for (std::size_t i = 0; i < parts.size(); ++i) add_part(t, *parts[i], shift(i));
  tight(t);
  return t;
}

timeline combine(const std::vector<timeline>& parts) {
  std::vector<const timeline*> ps;
  for (const timeline& p : parts) ps.push_back(&p);
  return combine(ps, {});
}

namespace {

// The copies' time lines summed as combine does, copy `i`'s slots given
// by `slots(i, k, scratch)`, `count(i)` of them, added one at a time, so
// that no copy's line is had beside the run's.
template <class Count, class Slots>
timeline sum_of(const std::vector<rec::record>& rs, bool wall, const Count& count, const Slots& slots) {
  if (rs.empty()) return {};
  const std::int64_t w = rs.front().slot_ns;
  for (const rec::record& r : rs)
    if (r.slot_ns <= 0 || r.slot_ns != w) return {};
  const auto at = [&](const rec::record& r) -> const rec::moments& { return wall ? r.wall : r.clock; };
  timeline t = frame(w, at(rs.front()).begin, at(rs.front()).end);
  for (const rec::record& r : rs) take_in(t, at(r).begin, at(r).end, r.longest_gap_ns);
  for (std::size_t i = 0; i < rs.size(); ++i)
    add_slots(t, at(rs[i]).begin, count(i),
              [&](std::size_t k, rec::slot& scratch) -> const rec::slot& { return slots(i, k, scratch); });
  tight(t);
  return t;
}

}  // namespace

timeline timeline_of(const std::vector<rec::record>& rs, bool wall) {
  return sum_of(
      rs, wall, [&](std::size_t i) { return rs[i].slots.size(); },
      [&](std::size_t i, std::size_t k, rec::slot&) -> const rec::slot& { return rs[i].slots[k]; });
}

timeline timeline_of(const std::vector<rec::record>& rs, const std::vector<rec::packed_slots>& slots, bool wall) {
  // A record beyond the end of `slots` adds no operations, yet its begin and end still widen the
  // frame.
  return sum_of(
      rs, wall, [&](std::size_t i) { return i < slots.size() ? slots[i].size() : 0; },
      [&](std::size_t i, std::size_t k, rec::slot& scratch) -> const rec::slot& {
        slots[i].get(k, scratch);
        return scratch;
      });
}

timeline shifted(timeline t, std::int64_t ns) {
  t.begin_ns += ns;
  t.end_ns += ns;
  return t;
}

std::vector<double> rates(const timeline& t) {
  std::vector<double> v;
  // A 100 ms bin with 50 operations reads as 500 a second. A last bin filled only in part is
  // divided by the full width too and reads low; `whole_bins` tells how many to keep.
  for (const bin& b : t.bins) v.push_back(b.ops * 1e9 / static_cast<double>(t.slot_ns));
  return v;
}

std::size_t ramp_bins(const timeline& t, std::int64_t ramp_ns) {
  if (t.slot_ns <= 0 || ramp_ns <= 0) return 0;
  // Rounded up, as a bin the ramp reaches into is left out whole: 250 ms over bins of 100 ms drops
  // 3.
  return static_cast<std::size_t>((ramp_ns + t.slot_ns - 1) / t.slot_ns);
}

std::size_t whole_bins(const timeline& t) {
  if (t.slot_ns <= 0 || t.end_ns <= t.begin_ns) return 0;
  // Rounded down: a run of 1050 ms in bins of 100 ms has 10 whole ones. Taking the smaller count
  // keeps the result within `bins`.
  return std::min(t.bins.size(), static_cast<std::size_t>((t.end_ns - t.begin_ns) / t.slot_ns));
}

steadiness steady(const std::vector<double>& v) {
  constexpr std::size_t n = 5;
  // With 23 rates k is 4 and `from` is 3: the first three are ignored and the other 20 fill the
  // windows.
  const std::size_t k = v.size() / n;
  if (k == 0) return steadiness::too_short;
  const std::size_t from = v.size() - n * k;
  double x[n] = {};
  double mean = 0;
  for (std::size_t i = 0; i < n; ++i) {
    for (std::size_t j = 0; j < k; ++j) x[i] += v[from + i * k + j];
    x[i] /= static_cast<double>(k);
    mean += x[i] / n;
  }
  // Written so that a NaN mean lands here too. The limits below are shares of the mean and need it
  // above zero.
  if (!(mean > 0)) return steadiness::no;
  // The least-squares slope over windows 0 to 4, whose own mean is 2.
  double num = 0, den = 0, worst = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double di = static_cast<double>(i) - 2;
    num += di * (x[i] - mean);
    den += di * di;
    worst = std::max(worst, std::fabs(x[i] - mean));
  }
  // Slope times the four steps from first window to last. Windows of 96, 98, 100, 102, 104 give a
  // slope of 20 / 10 = 2 and a rise of 8, within 10% of 100, so yes; 90, 95, 100, 105, 110 rise by
  // 20 and fail, though each is within 20% of the mean.
  const double rise = std::fabs(num / den) * (n - 1);
  return worst <= 0.2 * mean && rise <= 0.1 * mean ? steadiness::yes : steadiness::no;
}

steadiness steady(const timeline& t, std::int64_t from_ns, std::int64_t to_ns) {
  if (t.slot_ns <= 0 || to_ns <= from_ns) return steadiness::too_short;
  // Bin i holds [begin + i w, begin + (i + 1) w).
  const std::int64_t w = t.slot_ns;
  // The first bin is rounded up and the end down, so only bins wholly inside count: with w = 100,
  // from 250 to 890 after the begin takes bins 3 to 7. An end past the run's own is pulled back to
  // it.
  const std::int64_t a = from_ns - t.begin_ns, b = std::min(to_ns, t.end_ns) - t.begin_ns;
  const std::size_t from = a <= 0 ? 0 : static_cast<std::size_t>((a + w - 1) / w);
  const std::size_t to = b <= 0 ? 0 : std::min(t.bins.size(), static_cast<std::size_t>(b / w));
  if (from >= to) return steadiness::too_short;
  const std::vector<double> all = rates(t);
  return steady(std::vector<double>(all.begin() + static_cast<std::ptrdiff_t>(from),
                                    all.begin() + static_cast<std::ptrdiff_t>(to)));
}

const char* steady_text(steadiness s) {
  return s == steadiness::yes ? "yes" : s == steadiness::no ? "no" : "-";
}

namespace {

// Seventeen digits bring a double back exactly.
std::string exact(double d) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", d);
  return b;
}

std::string cells(const rec::sparse& h) {
  std::string s = "[";
  for (std::size_t i = 0; i < h.size(); ++i)
    s += std::string(i ? "," : "") + "[" + std::to_string(h[i].bucket) + "," + std::to_string(h[i].count) + "]";
  return s + "]";
}

// A bucket must lie below `nbuckets` and above the one before it, so duplicates fail as well. On
// false `h` may be partly filled, and the caller drops it.
bool read_cells(const rec::json::value& v, rec::sparse& h) {
  if (v.t != rec::json::value::type::array) return false;
  h.reserve(v.items.size());
  for (const rec::json::value& c : v.items) {
    std::uint64_t b = 0, n = 0;
    if (c.t != rec::json::value::type::array || c.items.size() != 2 || !c.items[0].as_u64(b) ||
        !c.items[1].as_u64(n) || b >= static_cast<std::uint64_t>(rec::nbuckets) ||
        (!h.empty() && h.back().bucket >= b))
      return false;
    h.push_back({static_cast<std::uint32_t>(b), n});
  }
  return true;
}

}  // namespace

std::string to_json(const timeline& t) {
  std::string s = "{\"slot_ns\":" + std::to_string(t.slot_ns) + ",\"begin_ns\":" + std::to_string(t.begin_ns) +
                  ",\"end_ns\":" + std::to_string(t.end_ns) + ",\"lat\":" + (t.lat ? "true" : "false") +
                  ",\"longest_gap_ns\":" + std::to_string(t.longest_gap_ns) + ",\"bins\":[";
  for (std::size_t i = 0; i < t.bins.size(); ++i) {
    // The nine values are told apart by place alone: `from_json` reads them by the same index, so
    // a change of order or number has to be made in both.
    const bin& b = t.bins[i];
    s += std::string(i ? "," : "") + "[" + exact(b.ops) + "," + exact(b.lat_sum_ns) + "," +
         std::to_string(b.lat_max_ns) + "," + std::to_string(b.reads) + "," + std::to_string(b.writes) + "," +
         std::to_string(b.bytes) + "," + std::to_string(b.max_ns) + "," + cells(b.read_lat) + "," +
         cells(b.write_lat) + "]";
  }
  return s + "]}";
}

bool from_json(std::string_view text, timeline& t, std::string& why) {
  t = timeline();
  rec::json::value v;
  // The bins, most of a long run's, read one by one as they are parsed:
  // never the whole list's tree at once.
  bool bins_ok = true;
  // One bad bin clears `bins_ok` for good, so no later bin is stored, but the callback still
  // returns true; the failure is reported with the other checks after the parse.
  const auto each = [&](const rec::json::value& i, std::string&) {
    bin x;
    bins_ok = bins_ok && i.t == rec::json::value::type::array && i.items.size() == 9 &&
              i.items[0].as_double(x.ops) && i.items[1].as_double(x.lat_sum_ns) && i.items[2].as_u64(x.lat_max_ns) &&
              i.items[3].as_u64(x.reads) && i.items[4].as_u64(x.writes) && i.items[5].as_u64(x.bytes) &&
              i.items[6].as_u64(x.max_ns) && read_cells(i.items[7], x.read_lat) && read_cells(i.items[8], x.write_lat);
    if (bins_ok) t.bins.push_back(std::move(x));
    return true;
  };
  if (!rec::json::parse(text, v, why, {"bins"}, each)) return false;
  // Set ahead for whichever check below fails, and cleared on success.
  why = "not a time line";
  const rec::json::value* w = v.get("slot_ns");
  const rec::json::value* b = v.get("begin_ns");
  const rec::json::value* e = v.get("end_ns");
  const rec::json::value* bins = v.get("bins");
  const rec::json::value* lat = v.get("lat");
  const rec::json::value* gap = v.get("longest_gap_ns");
  // A slot_ns of 0 passes, so that a time line without slots survives the trip; one below 0 does
  // not. A gap of -1 is accepted too.
  if (!w || !w->as_i64(t.slot_ns) || t.slot_ns < 0 || !b || !b->as_i64(t.begin_ns) || !e ||
      !e->as_i64(t.end_ns) || !bins || bins->t != rec::json::value::type::array || !lat ||
      lat->t != rec::json::value::type::boolean || !gap || !gap->as_i64(t.longest_gap_ns) || !bins_ok) {
    t = timeline();
    return false;
  }
  t.lat = lat->b;
  why.clear();
  return true;
}

}  // namespace sweep
