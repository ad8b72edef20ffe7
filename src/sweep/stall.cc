/*
 * Folds the runs' rows into one running record of the worst cases and spells it as a line. note()
 * is called once per row; stall_line() then prints whichever of the two halves was found, since
 * either can be missing without the other.
 */
#include "sweep/stall.h"

#include "sweep/spell.h"

namespace sweep {

namespace {

std::string copies_text(int n) { return "a run of " + std::to_string(n) + (n == 1 ? " copy" : " copies"); }

// A slot's width as a user gives it: whole seconds as such.
std::string width_text(std::int64_t ns) {
  if (ns % 1000000000 == 0) return std::to_string(ns / 1000000000) + " s";
  return std::to_string(ns / 1000000) + " ms";
}

}  // namespace

void note(stalls& s, const row& r) {
  if (!r.ok) return;
  // Taken before the latency checks below, so a run without latencies still counts. The start
  // value of -1 lets a gap of 0 register.
  if (r.longest_gap_ns > s.gap_ns) {
    s.gap_ns = r.longest_gap_ns;
    s.gap_copies = r.copies;
  }
  const slot_figures* w = worst_slot(r.line.each);
  if (!w || !r.lat || r.lat->p99 == 0) return;
  // Compared as ratios, without division: a/b > c/d.
  const long double mine = static_cast<long double>(w->all.p99_ns) * s.run_p99;
  if (s.run_p99 == 0 || mine > static_cast<long double>(s.slot_p99) * r.lat->p99) {
    s.slot_p99 = w->all.p99_ns;
    s.run_p99 = r.lat->p99;
    s.width_ns = r.line.width_ns;
    s.from_ns = w->from_ns;
    s.slot_copies = r.copies;
  }
}

std::string stall_line(const stalls& s) {
  std::string gap, worst;
  if (s.gap_ns >= 0)
    gap = "longest a copy went without completing an operation: " + ms3(static_cast<double>(s.gap_ns)) + " ms (" +
          copies_text(s.gap_copies) + ")";
  if (s.run_p99 > 0)
    worst = "worst " + width_text(s.width_ns) + ": p99 " + ms3(static_cast<double>(s.slot_p99)) + " ms, " +
            num(static_cast<double>(s.slot_p99) / static_cast<double>(s.run_p99), 1) + "x its run's (from " +
            num(static_cast<double>(s.from_ns) / 1e9, 3) + " s, " + copies_text(s.slot_copies) + ")";
  if (gap.empty() && worst.empty()) return "";
  return gap + (gap.empty() || worst.empty() ? "" : "; ") + worst + "\n";
}

}  // namespace sweep
