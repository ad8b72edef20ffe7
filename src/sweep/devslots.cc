/*
 * Readings of device counters, taken at whatever times, become counts for each slot of a run and
 * then rates. disk_lines_of hands each host's devices to slots_of, which works out the running
 * count at each slot's end and keeps its difference from the one before. counted_since does that
 * subtraction and refuses counters that fell. The readings, the copies' times and the grid must
 * share one clock, which shifted can bring about.
 */
#include "sweep/devslots.h"

#include <algorithm>

#include "sweep/diskview.h"

namespace sweep {

namespace {

using field = std::uint64_t plat::disk_counts::*;
// Subtraction and interpolation both walk this table: a counter left out of it would be neither
// checked for going back nor carried into the slots.
constexpr field fields[] = {&plat::disk_counts::reads,         &plat::disk_counts::read_merges,
                            &plat::disk_counts::read_sectors,  &plat::disk_counts::read_ms,
                            &plat::disk_counts::writes,        &plat::disk_counts::write_merges,
                            &plat::disk_counts::write_sectors, &plat::disk_counts::write_ms,
                            &plat::disk_counts::busy_ms,       &plat::disk_counts::queue_ms};

double per(double a, double b) { return b > 0 ? a / b : std::nan(""); }

}  // namespace

disk_readings shifted(disk_readings r, std::int64_t ns) {
  for (std::int64_t& t : r.at_ns) t += ns;
  return r;
}

// On false, `out` may already hold the fields that come before the one that fell, so its contents
// count only on true.
bool counted_since(const plat::disk_counts& before, const plat::disk_counts& now, plat::disk_counts& out) {
  for (const field f : fields) {
    if (now.*f < before.*f) return false;
    out.*f = now.*f - before.*f;
  }
  return true;
}

// The slot's length is passed as both window and span, so the utilisation is never taken over a
// longer time than the slot.
disk_slot_figures figures_of(const disk_slot& s) {
  // The utilisation, queue and time per request as a run's are had.
  const disk_figures f = figures_of(disk_use{"", false, s.n}, s.ns, s.ns);
  const double secs = static_cast<double>(s.ns) / 1e9;
  const double mib = 512.0 / (1024 * 1024);
  return {per(static_cast<double>(s.n.reads), secs),
          per(static_cast<double>(s.n.writes), secs),
          per(static_cast<double>(s.n.read_sectors) * mib, secs),
          per(static_cast<double>(s.n.write_sectors) * mib, secs),
          f.util_pct,
          f.queue,
          f.read_ms_per_op,
          f.write_ms_per_op};
}

std::vector<disk_slot> slots_of(const std::vector<std::int64_t>& at_ns, const std::vector<plat::disk_counts>& n,
                                std::int64_t from_ns, std::int64_t to_ns, const slot_grid& g) {
  // The first and last readings must enclose the copies' time: without that, `lo` would step below
  // zero or `hi` past the end.
  if (at_ns.size() != n.size() || at_ns.empty() || g.slots == 0 || g.width_ns <= 0 || to_ns < from_ns ||
      from_ns < g.begin_ns || to_ns > g.end_ns || at_ns.front() > from_ns || at_ns.back() < to_ns)
    return {};
  plat::disk_counts d;
  for (std::size_t i = 1; i < at_ns.size(); ++i)
    if (at_ns[i] <= at_ns[i - 1] || !counted_since(n[i - 1], n[i], d)) return {};
  // The last reading at or before the copies' begin and the first at or
  // after their end, taken as had at them; those between as they were had.
  const std::size_t lo = static_cast<std::size_t>(std::upper_bound(at_ns.begin(), at_ns.end(), from_ns) - at_ns.begin()) - 1;
  const std::size_t hi = static_cast<std::size_t>(std::lower_bound(at_ns.begin(), at_ns.end(), to_ns) - at_ns.begin());
  const auto when = [&](std::size_t i) { return i == lo ? from_ns : i == hi ? to_ns : at_ns[i]; };
  // The counts from the first reading at `x`, from the two around it;
  // `k` walks on as the boundaries do.
  std::size_t k = lo;
  // `x` must not fall from one call to the next, as `k` never walks back. Past the two early
  // returns `x` lies strictly between from_ns and to_ns, so the divisor of `share` is above zero.
  const auto at = [&](std::int64_t x) {
    plat::disk_counts c;
    if (x <= from_ns) return c;
    if (x >= to_ns || lo == hi) {
      counted_since(n[lo], n[hi], c);
      return c;
    }
    while (k + 1 < hi && when(k + 1) <= x) ++k;
    plat::disk_counts base, step;
    counted_since(n[lo], n[k], base);
    counted_since(n[k], n[k + 1], step);
    const double share = static_cast<double>(x - when(k)) / static_cast<double>(when(k + 1) - when(k));
    // Rounding down the running count, not each slot's part, loses nothing: 10 requests over four
    // equal slots give 2, 5, 7 and 10, so the slots get 2, 3, 2 and 3.
    for (const field f : fields) {
      const auto part = static_cast<std::uint64_t>(std::floor(static_cast<double>(step.*f) * share));
      c.*f = base.*f + std::min(part, step.*f);
    }
    return c;
  };
  std::vector<disk_slot> out(g.slots);
  plat::disk_counts last;
  std::int64_t from = g.begin_ns;
  for (std::size_t i = 0; i < g.slots; ++i) {
    // The last slot takes what is left: three slots of 100 from 0 with the end at 350 end at 100,
    // 200 and 350.
    const std::int64_t to =
        i + 1 == g.slots ? g.end_ns : std::min(g.end_ns, g.begin_ns + static_cast<std::int64_t>(i + 1) * g.width_ns);
    const plat::disk_counts now = at(to);
    out[i].from_ns = static_cast<std::int64_t>(i) * g.width_ns;
    out[i].ns = std::max<std::int64_t>(0, to - from);
    counted_since(last, now, out[i].n);
    last = now;
    from = std::max(from, to);
  }
  return out;
}

std::vector<disk_line> disk_lines_of(const std::vector<host_readings>& hosts, const slot_grid& g) {
  std::vector<disk_line> out;
  for (const host_readings& h : hosts)
    for (const disk_readings::series& s : h.r.disks) {
      std::vector<disk_slot> each = slots_of(h.r.at_ns, s.n, h.from_ns, h.to_ns, g);
      if (!each.empty()) out.push_back({h.host, s.name, s.first, std::move(each)});
    }
  return out;
}

}  // namespace sweep
