/*
 * Adds up the CPU use of copies and turns it into shares and rates. cpu_of() sums one set of
 * records, together() joins two such sums, and figures_of() divides them by time or operations;
 * busy_share() and beyond_copies() work out the machine's side. A count not told is -1 and a
 * figure not known is NaN, and both carry through the sums instead of passing for 0.
 */
#include "sweep/cpu.h"

#include <algorithm>
#include <cmath>

namespace sweep {

namespace {

// Counts added up, where -1 (not told) in either makes the sum -1 too.
std::int64_t sum(std::int64_t a, std::int64_t b) { return a < 0 || b < 0 ? -1 : a + b; }

double per(std::int64_t n, double of) {
  return n >= 0 && of > 0 ? static_cast<double>(n) / of : std::nan("");
}

}  // namespace

copies_cpu cpu_of(const std::vector<rec::record>& rs) {
  // No records give the defaults, all not told; the sums below start from 0 instead, as a -1 would
  // spoil them.
  if (rs.empty()) return {};
  copies_cpu c{0, 0, 0, 0, 0, 0, 0};
  for (const rec::record& r : rs) {
    // What the copy used from its begin to its end: its CPU at the end
    // less its CPU at the begin, where told.
    const bool begun = r.cpu_begun.user_ns >= 0 && r.cpu_begun.sys_ns >= 0;
    // With 900 at the end and 200 at the begin it gives 700. An end not told stays so, a record
    // without CPU times at its begin counts all 900, and one that lacks only this count there
    // gives -1.
    const auto since = [&](std::int64_t end, std::int64_t at) {
      return end < 0 || !begun ? end : at < 0 ? -1 : std::max<std::int64_t>(end - at, 0);
    };
    const std::int64_t user = since(r.cpu.user_ns, r.cpu_begun.user_ns), sys = since(r.cpu.sys_ns, r.cpu_begun.sys_ns);
    c.user_ns = sum(c.user_ns, user);
    c.sys_ns = sum(c.sys_ns, sys);
    c.voluntary = sum(c.voluntary, since(r.cpu.voluntary, r.cpu_begun.voluntary));
    c.involuntary = sum(c.involuntary, since(r.cpu.involuntary, r.cpu_begun.involuntary));
    const std::int64_t span = r.clock.end - r.clock.begin;
    ++c.copies;
    c.span_ns += std::max<std::int64_t>(span, 0);
    const double own = per(sum(user, sys), static_cast<double>(span));
    // std::max() would drop a NaN given second, so it is tested for first; once NaN, the figure
    // stays NaN.
    c.most = std::isnan(c.most) || std::isnan(own) ? std::nan("") : std::max(c.most, own);
  }
  return c;
}

// Joining with a default copies_cpu makes the counts not told, so a total has to start from a real
// one.
copies_cpu together(const copies_cpu& a, const copies_cpu& b) {
  return {sum(a.user_ns, b.user_ns),  sum(a.sys_ns, b.sys_ns), sum(a.voluntary, b.voluntary),
          sum(a.involuntary, b.involuntary), a.copies + b.copies, a.span_ns + b.span_ns,
          std::isnan(a.most) || std::isnan(b.most) ? std::nan("") : std::max(a.most, b.most)};
}

double busy_share(const plat::cpu_ticks& before, const plat::cpu_ticks& after) {
  // Also keeps the division below from a divisor of 0.
  if (after.all <= before.all || after.busy < before.busy) return std::nan("");
  const double share = static_cast<double>(after.busy - before.busy) / static_cast<double>(after.all - before.all);
  return std::min(share, 1.0);
}

double beyond_copies(double busy, std::int64_t cpu_ns, int procs, std::int64_t span_ns) {
  if (!std::isfinite(busy) || cpu_ns < 0 || procs <= 0 || span_ns <= 0) return std::nan("");
  // 2 s of CPU on 4 processors over 1 s of wall time is a share of 0.5; a machine 0.7 busy then
  // leaves 0.2.
  const double own = static_cast<double>(cpu_ns) / (static_cast<double>(procs) * static_cast<double>(span_ns));
  return std::max(busy - own, 0.0);
}

cpu_figures figures_of(const copies_cpu& c, std::uint64_t ops, double machine, double beyond) {
  // The copies' lives summed, and the mean one.
  const double lives = static_cast<double>(c.span_ns), n = static_cast<double>(ops);
  // For 4 copies of 10 s each with 20 s of user time in all, lives is 40 s and mean 10 s: user
  // comes to 2 processors and copy_user to 0.5. Without copies the mean is 0, which per() turns
  // into NaN.
  const double mean = c.copies > 0 ? lives / static_cast<double>(c.copies) : 0;
  return {per(c.user_ns, mean),   per(c.sys_ns, mean),   per(c.user_ns, lives), per(c.sys_ns, lives),
          c.most,                 per(c.voluntary, n),   per(c.involuntary, n), machine,
          beyond};
}

}  // namespace sweep
