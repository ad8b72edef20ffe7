/*
 * Builds the title, the key's texts and the gnuplot script for rates over time. `time_script`
 * first asks how the lines differ, since that decides what the title and the key spell out. It
 * then gathers data blocks and plot clauses in one pass and emits the same drawing code once for
 * PNG and once for SVG. A line without a single finite rate is left out of the plot, yet the
 * title's note still accounts for it.
 */
#include "sweep/time_chart.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "sweep/axes.h"
#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/spell.h"
#include "sweep/words.h"

namespace sweep {

bool drawn(const time_series& t) {
  return std::any_of(t.ops.begin(), t.ops.end(), [](double v) { return std::isfinite(v); });
}

// Comparing with the first line is enough, as any difference in the list shows up against it. An
// empty list gives false without touching `front()`.
bool several(const std::vector<time_series>& lines) {
  return std::any_of(lines.begin(), lines.end(), [&](const time_series& t) {
    return t.workload != lines.front().workload || t.devices != lines.front().devices;
  });
}

bool of_iters(const std::vector<time_series>& lines) {
  return std::any_of(lines.begin(), lines.end(), [&](const time_series& t) { return t.iters != lines.front().iters; });
}

std::string time_title(const std::vector<time_series>& lines) {
  // A run shorter than one slot has no whole bin: no line, but a word in
  // the title.
  std::size_t n = 0, longest = 0;
  for (const time_series& t : lines)
    if (drawn(t)) {
      ++n;
      longest = std::max(longest, t.ops.size());
    }
  const std::string slot = lines.empty() ? "" : " (" + trimmed(lines[0].slot_s * 1000, 3) + " ms)";
  // The first case that fits wins: with 5 lines of which 3 are drawn, the note says that 2 of 5
  // runs were left out, even if each drawn one has a single slot.
  const std::string note =
      lines.empty()                ? ""
      : n == 0                     ? ", no run a whole time slot long" + slot
      : n < lines.size()           ? ", " + std::to_string(lines.size() - n) + " of " +
                                   std::to_string(lines.size()) + " runs left out: shorter than a time slot" + slot
      : longest == 1               ? ", one time slot" + slot + " a run"
                                   : "";
  std::vector<std::string> f = lines.empty() ? std::vector<std::string>() : lines[0].fields;
  // Where the iters differ, the first line's value would be wrong for the others, so the title
  // drops it and `time_key` tells each line's own.
  if (of_iters(lines)) f = without_iters(std::move(f));
  return "ravelor-sweep throughput over time: " +
         (lines.empty() ? std::string("no runs") : several(lines) ? "several workloads" : words(f, lines[0].devices)) +
         note;
}

std::string time_key(const time_series& t, bool several, bool iters) {
  // The iters said where they differ, as with --seconds.
  const std::string name = std::to_string(t.copies) + (t.copies == 1 ? " copy" : " copies");
  return several ? name + ": " + words(t.fields, t.devices, t.seed_told)
         : iters ? name + ", " + t.iters + " iters"
                 : name;
}

std::string time_script(const std::vector<time_series>& lines, const std::string& prefix) {
  const bool many = several(lines), iters = of_iters(lines);
  texts tx;
  std::string data;
  std::string plot;
  // The axes drawn whatever is left.
  std::size_t n = 0;
  double right = 0, top = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const time_series& t = lines[i];
    if (!drawn(t)) continue;
    ++n;
    right = std::max(right, static_cast<double>(t.ops.size()) * t.slot_s);
    const std::string d = "$t" + std::to_string(i + 1);
    // Each bin's rate at its middle.
    data += d + " << EOD\n";
    // With slots of 0.5 s the bins stand at 0.25, 0.75 and so on. A rate that is not finite is
    // written as NaN, which gnuplot shows as a gap in the line, and it stays out of `top`.
    for (std::size_t k = 0; k < t.ops.size(); ++k) {
      data += fixed((static_cast<double>(k) + 0.5) * t.slot_s, 6) + " " +
              (std::isfinite(t.ops[k]) ? fixed(t.ops[k], 3) : std::string("NaN")) + "\n";
      if (std::isfinite(t.ops[k])) top = std::max(top, t.ops[k]);
    }
    data += "EOD\n";
    plot += std::string(plot.empty() ? "plot " : ", \\\n     ") + d + " using 1:2 with linespoints linecolor " +
            std::to_string(i + 1) + " pointtype 7 pointsize 0.5 title " + tx.ref(fitted(shown(time_key(t, many, iters)), key_chars(1000))) +
            " noenhanced";
  }
  const std::string head = tx.title(time_title(lines), 1000);
  const std::string png = tx.ref(prefix + "-time.png", false);
  const std::string svg = tx.ref(prefix + "-time.svg", false);
  // The axes from the data, never of zero width: one slot at least.
  const axis x = linear_axis(right > 0 ? right : lines.empty() ? 1 : lines[0].slot_s);
  const axis y = linear_axis(top);
  std::string code;
  // Only a chart of several workloads lists its lines in a key and is sized by their number; 0
  // rows keeps the height at 600.
  const int rows = many ? static_cast<int>(n) : 0;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
    code += terminal_code(term, "1000," + std::to_string(rows ? key_height(rows) : 600), out) + "set title " + head + " noenhanced\n"
            "set xlabel 'seconds from the first begin'\n" +
            axis_code("x", x) +
            "set ylabel 'ops/s'\n" +
            axis_code("y", y) +
            "set grid\n" +
            (many ? key_list(rows) : key_off_data) +
            (plot.empty() ? std::string("plot NaN notitle\n") : plot + "\n") + "unset output\n";
  return script("time chart", "the title, keys and files' names",
                {"seconds (a bin's middle), ops/s of all copies in that bin."}, tx, data, code);
}

}  // namespace sweep
