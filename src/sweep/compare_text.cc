/*
 * Puts a comparison into words, JSON lines or the single line of a passed threshold.
 * compare_text() writes a block a side: its pairs, the rows without a partner, then failed runs
 * and differences in measuring. compare_json() puts its lines together from small helpers that
 * return pieces of an object, so the two kinds of line share their head, workload and closing
 * fields. The functions only read the comparison and return text; printing is left to the caller.
 */
#include "sweep/compare_text.h"

#include <cstdint>

#include "common/workload.h"
#include "record/json.h"
#include "sweep/spell.h"

namespace sweep {

const char* const interval_method =
    "each ratio is B's geometric mean over A's, of the runs' figures at that count; its 95% interval is "
    "Welch's t interval on the difference of the logarithms of the runs' figures (Student's t quantile at "
    "the Welch-Satterthwaite degrees of freedom), mapped back; a difference is real only where the "
    "interval excludes 1, and a side of one run has no interval";

namespace {

using rec::json::quote;

std::string runs_text(std::size_t n) { return std::to_string(n) + (n == 1 ? " run" : " runs"); }

// The file is added only where it tells more than the label: "before" read from x.csv gives
// "before (x.csv)", while a label equal to its file's name is said once.
std::string with_file(const std::string& label, const std::vector<std::string>& files, std::size_t i) {
  return i < files.size() && files[i] != label ? label + " (" + files[i] + ")" : label;
}

// Does not ask whether there is a value at all; ratio_text() does so before it calls this.
std::string interval_text(const ratio& r) {
  return num(r.value, 3) + (r.has_interval() ? " [" + num(r.lo, 3) + ", " + num(r.hi, 3) + "]" : "");
}

std::string side_json(const std::string& baseline, const std::string& side) {
  return "\"baseline\":" + quote(baseline) + ",\"side\":" + quote(side);
}

std::string key_json(const pair_key& k) {
  // This opening is 12 characters long, so a size above 12 in the loop means that a field is
  // already there and a comma is due.
  std::string s = "\"workload\":{";
  const std::pair<const char*, const std::string*> fs[] = {{"read_pct", &k.read_pct},
                                                          {"rand_pct", &k.rand_pct},
                                                          {"blksz", &k.blksz},
                                                          {"begin_blk", &k.begin_blk},
                                                          {"end_blk", &k.end_blk}};
  for (const auto& [name, v] : fs) {
    // The key holds its fields as text. One that reads as a plain number is written as a JSON
    // number, and other text as null, so the field is there either way.
    std::uint64_t x = 0;
    s += (s.size() > 12 ? ",\"" : "\"") + std::string(name) +
         "\":" + (rav::plain_number(v->c_str(), UINT64_MAX, x) ? std::to_string(x) : "null");
  }
  return s + "},\"copies\":" + std::to_string(k.copies);
}

// JSON has no NaN or infinity, so a figure that is not finite becomes null.
std::string fig_json(double v) { return std::isfinite(v) ? num(v, 6) : "null"; }

// Begins with a comma and ends its own object, so that calls can be chained after a field already
// written.
std::string ratio_json(const char* name, const ratio& r) {
  return std::string(",\"") + name + "\":{\"ratio\":" + fig_json(r.value) + ",\"low\":" + fig_json(r.lo) +
         ",\"high\":" + fig_json(r.hi) + ",\"real\":" + (r.real() ? "true" : "false") +
         ",\"runs\":{\"baseline\":" + std::to_string(r.runs_a) + ",\"side\":" + std::to_string(r.runs_b) + "}}";
}

// These belong to the whole side, not to one pair, and are repeated on its lines so that a line
// can be read by itself. The text begins with a comma and leaves the line's object open for the
// caller to close.
std::string common_json(const against& a) {
  std::string s = ",\"failed\":{\"baseline\":" + std::to_string(a.failed_a) +
                  ",\"side\":" + std::to_string(a.failed_b) + "},\"not_alike\":[";
  for (std::size_t i = 0; i < a.mismatches.size(); ++i) {
    const mismatch& m = a.mismatches[i];
    s += std::string(i ? "," : "") + "{\"what\":" + quote(m.what) + ",\"baseline\":" + quote(m.a) +
         ",\"side\":" + quote(m.b) + "}";
  }
  return s + "]";
}

// Opens the object and ends in a comma: a field has to follow, and compare_json() adds the closing
// brace.
const char* const head = "{\"format\":\"ravelor-sweep-compare\",\"version\":1,";

}  // namespace

std::string ratio_text(const ratio& r, const char* up, const char* down) {
  // The order matters: a ratio without a value has nothing to print, and one without an interval
  // cannot be called real or not. With an interval that shows a real difference, 0.801 is below 1
  // and takes the word `down`.
  if (!r.has_value()) return "no figure";
  if (!r.has_interval()) return interval_text(r) + " no interval: one run";
  return interval_text(r) + (r.real() ? std::string(" real: ") + (r.value > 1 ? up : down) : " no real difference");
}

std::string compare_text(const comparison& c, const std::vector<std::string>& files) {
  std::string s = "Each side compared with the first, " + with_file(c.baseline, files, 0) +
                  ", the baseline: the ratio of its figures to the baseline's, with a 95% interval from the "
                  "repeats.\n";
  for (std::size_t i = 0; i < c.each.size(); ++i) {
    const against& a = c.each[i];
    // c.each begins at the second side while files begins at the baseline, hence i + 1.
    s += "\n" + with_file(a.label, files, i + 1) + " against " + c.baseline + ":\n";
    for (const pair_figures& p : a.pairs) {
      // The devices are named only where the two sides ran on different ones.
      s += "  " + key_text(p.key) + ": " + runs_text(p.runs_a) + " of " + c.baseline + ", " + runs_text(p.runs_b) +
           " of " + a.label + (p.devices_a != p.devices_b ? ", on " + p.devices_a + " and " + p.devices_b : "") + "\n";
      // Rates are faster or slower, latencies higher or lower, as a ratio above 1 is good news for
      // the one and bad for the other.
      s += "    ops/s  " + ratio_text(p.ops, "faster", "slower") + "\n";
      s += "    MiB/s  " + ratio_text(p.mib, "faster", "slower") + "\n";
      s += "    p50    " + ratio_text(p.p50, "higher", "lower") + "\n";
      s += "    p99    " + ratio_text(p.p99, "higher", "lower") + "\n";
    }
    if (a.pairs.empty()) s += "  no row pairs with one of " + c.baseline + "\n";
    for (const unpaired& u : a.alone)
      s += "  only in " + (u.of == side::a ? c.baseline : a.label) + ": " + key_text(u.key) + ", " +
           runs_text(u.runs) + " on " + u.devices + "\n";
    if (a.failed_a || a.failed_b)
      s += "  left out, as failed runs are no figures: " + std::to_string(a.failed_a) + " of " + c.baseline +
           ", " + std::to_string(a.failed_b) + " of " + a.label + "\n";
    for (const mismatch& m : a.mismatches)
      s += "  not measured alike: " + m.what + " " + m.a + " in " + c.baseline + ", " + m.b + " in " + a.label +
           "\n";
  }
  return s;
}

std::string compare_json(const comparison& c) {
  std::string s;
  for (const against& a : c.each) {
    // A line is a whole object with its newline. A side with neither pairs nor lone rows adds no
    // line, so its failed runs and mismatches do not show here.
    for (const pair_figures& p : a.pairs)
      s += head + side_json(c.baseline, a.label) + "," + key_json(p.key) + ",\"devices\":{\"baseline\":" +
           quote(p.devices_a) + ",\"side\":" + quote(p.devices_b) + "}" + ratio_json("ops_per_sec", p.ops) +
           ratio_json("mib_per_sec", p.mib) + ratio_json("p50", p.p50) + ratio_json("p99", p.p99) +
           common_json(a) + "}\n";
    // "only_in" stands where a pair's line has its ratios, so a reader can tell the two kinds
    // apart by it.
    for (const unpaired& u : a.alone)
      s += head + side_json(c.baseline, a.label) + "," + key_json(u.key) + ",\"only_in\":" +
           (u.of == side::a ? "\"baseline\"" : "\"side\"") + ",\"devices\":" + quote(u.devices) +
           ",\"runs\":" + std::to_string(u.runs) + common_json(a) + "}\n";
  }
  return s;
}

std::string beyond_text(const comparison& c, const against& a, const pair_figures& p, bool p99) {
  return a.label + " against " + c.baseline + ": " + key_text(p.key) + ": " +
         (p99 ? "p99 " + interval_text(p.p99) : "ops/s " + interval_text(p.ops));
}

}  // namespace sweep
