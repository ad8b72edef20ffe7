/*
 * Writes the gnuplot script for the charts against copy counts. The series' points go into
 * numbered data blocks once, and both charts draw from them, each in two file formats. Titles,
 * keys and file names are gathered in one `texts` object, which the chart bodies also add to, so
 * it is handed over only after the last body is made.
 */
#include "sweep/points.h"

#include <algorithm>
#include <cmath>

#include "sweep/chart.h"
#include "sweep/fit.h"
#include "sweep/latency.h"
#include "sweep/spell.h"
#include "sweep/throughput.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// A figure of a data block: gnuplot's NaN, which it leaves out, for none.
std::string datum(double v, int decimals) { return std::isfinite(v) ? fixed(v, decimals) : "NaN"; }

std::string label(const series& s) { return words(s.fields, s.devices, s.seed_told); }

}  // namespace

// The pointer is into `s.pts`, so it holds only while the series lives and its points are not
// changed. It is null when no point has the saturation's copy count.
const point* sat_point(const series& s) {
  for (const point& p : s.pts)
    if (p.copies == s.sat.copies) return &p;
  return nullptr;
}

std::string key_text(const std::string& what, const series& s, bool several) {
  return several ? what + ": " + label(s) : what;
}

std::string key(const std::string& what, const series& s, bool several) {
  // The text goes through shown() before it is fitted, so the fitting works on what will be drawn.
  // With a single series the name is used as it is.
  return several ? fitted(shown(key_text(what, s, several)), key_chars(1000)) : what;
}

std::string counts_title(const std::vector<series>& all) {
  std::vector<int> counts;
  for (const series& s : all)
    for (const point& p : s.pts) counts.push_back(p.copies);
  std::sort(counts.begin(), counts.end());
  // unique() drops only neighbours, hence the sort. The counts of all series are pooled: two
  // workloads run at 4 copies make one count, but one at 4 and one at 8 make two, and the title
  // then adds nothing.
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  return (all.size() == 1 ? label(all[0]) : std::to_string(all.size()) + " workloads") +
         (counts.empty()       ? ", no run long enough for the driver to time"
          : counts.size() == 1 ? ", one copy count"
                               : "");
}

std::string script(const std::vector<series>& all, const std::string& prefix) {
  std::string data;
  for (std::size_t i = 0; i < all.size(); ++i) {
    // Blocks are numbered from 1 in the order of `all`, so the first series is $s1 and its
    // saturation point $sat1.
    const std::string n = std::to_string(i + 1);
    data += "$s" + n + " << EOD\n";
    for (const point& p : all[i].pts)
      data += std::to_string(p.copies) + " " + fixed(p.ops, 3) + " " + fixed(p.ops_lo, 3) + " " +
              fixed(p.ops_hi, 3) + " " + fixed(p.mib, 6) + " " + fixed(p.mib_lo, 6) + " " +
              fixed(p.mib_hi, 6) + " " + fixed(p.p50, 6) + " " + fixed(p.p99, 6) + " " +
              fixed(p.p999, 6) + " " + datum(p.r99, 6) + " " + datum(p.w99, 6) + "\n";
    data += "EOD\n";
    // A series without such a point gets no $satN block, so a chart's body must not name one for
    // it.
    if (const point* p = sat_point(all[i]))
      data += "$sat" + n + " << EOD\n" + std::to_string(p->copies) + " " + fixed(p->ops, 3) + " " +
              fixed(p->ops, 3) + " " + fixed(p->mib, 6) + " " + fixed(p->p99, 6) + "\nEOD\n";
  }
  const std::string title = counts_title(all);
  texts tx;
  struct chart {
    const char* name;
    const char* what;
    std::string (*body)(const std::vector<series>&, texts&);
  };
  const chart charts[] = {{"throughput", "throughput", throughput},
                          {"latency", "latency", latency}};
  std::string code;
  for (const chart& c : charts) {
    const std::string head = tx.title("ravelor-sweep " + std::string(c.what) + ": " + title, 1000);
    // The charts' names are the user's bytes, but for control characters,
    // which the callers refuse.
    const std::string png = tx.ref(prefix + "-" + c.name + ".png", false);
    const std::string svg = tx.ref(prefix + "-" + c.name + ".svg", false);
    // The count is set back for each chart and read only after its body is made, since the body is
    // what can raise it. Read earlier, the height would not allow for the key's rows; with none it
    // is 600.
    tx.key_rows = 0;
    const std::string body = c.body(all, tx);
    const std::string size = "1000," + std::to_string(tx.key_rows ? key_height(tx.key_rows) : 600);
    // The same body serves both formats; unsetting the output closes each file before the next is
    // begun.
    for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
      code += terminal_code(term, size, out) + "set title " + head + " noenhanced\n" +
              body + "unset output\n";
  }
  return script("charts", "the titles, keys and files' names",
                {"copies, ops/s (median, lowest, highest), MiB/s (likewise),",
                 "p50, p99 and p99.9 latency in ms (medians of the runs), the reads'",
                 "and the writes' p99 (NaN where the runs did not do both)."},
                tx, data, code);
}

}  // namespace sweep
