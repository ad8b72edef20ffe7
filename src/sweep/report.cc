/*
 * Builds one HTML page, its charts drawn into it, from the rows of one or more sweeps. A
 * report_maker takes the rows of a sweep one by one: add boils each down to a run_line and gathers
 * what the sweep has in common, and made hands out a sweep_view with the charts' figures.
 * report_page then writes a section for each view and, if it is given one, the comparison. The
 * helpers return pieces of ready HTML that are joined unchanged, so text from rows and labels goes
 * through markup where a piece is made.
 */
#include "sweep/report.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <utility>

#include "common/workload.h"
#include "record/json.h"
#include "sweep/asked.h"
#include "sweep/markup.h"
#include "sweep/points.h"
#include "sweep/spell.h"
#include "sweep/svg.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// An empty string adds nothing. The order is that of first appearance, which sets the order of the
// hosts and versions on the page and of the columns in object_table.
void once(std::vector<std::string>& v, const std::string& s) {
  if (!s.empty() && std::find(v.begin(), v.end(), s) == v.end()) v.push_back(s);
}

// A word of a command line as a POSIX shell reads it back: quoted where
// it holds anything but the plain characters of names and figures.
std::string shell_word(const std::string& w) {
  const bool plain = !w.empty() && w.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"
                                                        "0123456789_./:=,+-@%") == std::string::npos;
  if (plain) return w;
  // Within single quotes a POSIX shell takes each character as it stands but the quote itself, so
  // that one is written as a closing quote, an escaped quote and an opening one: it's becomes
  // 'it'\''s'. An empty word comes here too and gives '', as it would vanish unquoted.
  std::string q = "'";
  for (const char c : w) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

std::string counts_text(const std::vector<int>& counts) {
  std::string s;
  for (const int c : counts) s += (s.empty() ? "" : ",") + std::to_string(c);
  return s;
}

// A figure of the page: `d` places, a dash where there is none.
std::string fig(double v, int d) { return std::isfinite(v) ? num(v, d) : "&#8212;"; }
std::string ms(std::uint64_t ns) { return num(static_cast<double>(ns) / 1e6, 3); }

// Takes HTML, not plain text: entities and emphasis go in as they are, so a caller passes a row's
// own words through markup first.
std::string cell(const std::string& html, const char* cls = nullptr) {
  return std::string("<td") + (cls ? std::string(" class=\"") + cls + "\"" : "") + ">" + html + "</td>";
}

std::string head_row(const std::vector<const char*>& names) {
  std::string s = "<tr>";
  for (const char* n : names) s += std::string("<th scope=\"col\">") + n + "</th>";
  return s + "</tr>\n";
}

// A value of the hosts' JSON as text: a string's bytes, a number as
// written, true or false; objects and arrays as their JSON.
std::string value_text(const rec::json::value& v);

std::string json_of(const rec::json::value& v) {
  using t = rec::json::value::type;
  switch (v.t) {
    case t::null: return "null";
    case t::boolean: return v.b ? "true" : "false";
    // The digits go out as they were read, with no trip through a double that could alter a long
    // number.
    case t::number: return v.text;
    case t::string: return rec::json::quote(v.text);
    case t::array: {
      std::string s = "[";
      for (std::size_t i = 0; i < v.items.size(); ++i) s += (i ? "," : "") + json_of(v.items[i]);
      return s + "]";
    }
    case t::object: {
      std::string s = "{";
      bool first = true;
      for (const auto& [k, m] : v.members) {
        s += (first ? "" : ",") + rec::json::quote(k) + ":" + json_of(m);
        first = false;
      }
      return s + "}";
    }
  }
  return "";
}

std::string value_text(const rec::json::value& v) {
  using t = rec::json::value::type;
  // A string loses its quotes only when it is the whole value. Inside an array or an object
  // json_of quotes it, so that its neighbours stay apart from it.
  if (v.t == t::string) return v.text;
  if (v.t == t::null) return "not known";
  return json_of(v);
}

// An object's members as rows of a table of facts, a member object's
// own members named after it ("cpu model"); arrays of objects (the
// devices) left to `tables`.
void facts_of(const rec::json::value& o, const std::string& prefix, std::string& rows,
              std::vector<std::pair<std::string, const rec::json::value*>>& tables) {
  using t = rec::json::value::type;
  for (const auto& [k, m] : o.members) {
    const std::string name = prefix.empty() ? k : prefix + " " + k;
    if (m.t == t::object) {
      facts_of(m, name, rows, tables);
    } else if (m.t == t::array && !m.items.empty() &&
               std::all_of(m.items.begin(), m.items.end(), [](const auto& i) { return i.t == t::object; })) {
      // Pointers into the parsed tree are kept, so the tree must outlive `tables`. An empty array
      // does not come here, though all_of is true of one: it becomes a row that reads [].
      tables.emplace_back(name, &m);
    } else if (name != "host") {
      // Only a top-level "host" is left out, as where_html has it for the heading. A nested one
      // carries its prefix in the name and is shown.
      rows += "<tr><th scope=\"row\">" + markup(name) + "</th><td>" + markup(value_text(m)) + "</td></tr>\n";
    }
  }
}

// An array of objects as a table: a column for each member any of them
// has, a member object's flattened.
std::string object_table(const std::string& name, const rec::json::value& a) {
  using t = rec::json::value::type;
  std::vector<std::string> cols;
  std::vector<std::map<std::string, std::string>> rows;
  for (const rec::json::value& o : a.items) {
    rows.emplace_back();
    // Nested objects wait on this list, so an object's plain members become columns before those
    // of the objects in it. An item with id 1 and a size object whose min is 2 fills the columns
    // "id" and "size min".
    std::vector<std::pair<std::string, const rec::json::value*>> todo{{"", &o}};
    while (!todo.empty()) {
      // A copy, not a reference: pop_back destroys the entry, and the loop below may add to the
      // list and move what it holds.
      const auto [pre, v] = todo.back();
      todo.pop_back();
      for (const auto& [k, m] : v->members) {
        const std::string c = pre.empty() ? k : pre + " " + k;
        if (m.t == t::object) {
          todo.emplace_back(c, &m);
          continue;
        }
        once(cols, c);
        rows.back()[c] = value_text(m);
      }
    }
  }
  std::string s = "<table class=\"facts\"><caption>" + markup(name) + "</caption>\n<tr>";
  for (const std::string& c : cols) s += "<th scope=\"col\">" + markup(c) + "</th>";
  s += "</tr>\n";
  for (const auto& r : rows) {
    s += "<tr>";
    for (const std::string& c : cols) {
      const auto it = r.find(c);
      // A member that another item has and this one lacks is a dash, so that each row has as many
      // cells as the heading.
      s += "<td>" + (it == r.end() ? std::string("&#8212;") : markup(it->second)) + "</td>";
    }
    s += "</tr>\n";
  }
  return s + "</table>\n";
}

// Where a sweep ran, from its rows' hosts' JSON array: each host's system,
// processors and devices.
std::string where_html(const std::string& about) {
  rec::json::value v;
  std::string why;
  // An account that does not parse, or is not an array, costs the page only this part: a line
  // takes its place and the rest is still written.
  if (!rec::json::parse(about, v, why) || v.t != rec::json::value::type::array)
    return "<p>Its rows' account of the hosts is not one the page can read: " + markup(why) + "</p>\n";
  std::string s;
  for (const rec::json::value& h : v.items) {
    const rec::json::value* name = h.get("host");
    s += "<h4>" + (name ? markup(value_text(*name)) : std::string("a host")) + "</h4>\n";
    if (h.t != rec::json::value::type::object) {
      s += "<p>Not told.</p>\n";
      continue;
    }
    std::string rows;
    std::vector<std::pair<std::string, const rec::json::value*>> tables;
    facts_of(h, "", rows, tables);
    if (!rows.empty()) s += "<table class=\"facts\">\n" + rows + "</table>\n";
    for (const auto& [n, a] : tables) s += object_table(n, *a);
  }
  return s;
}

std::string saturation_words(const series& s) {
  // Not judged is kept apart from judged and not saturating: the first says that the counts lie
  // too close together to tell, the second is a finding about the devices within these counts.
  if (!s.sat.judged) return "not judged: no count has another at least twice as large";
  const point* p = sat_point(s);
  if (!p) return "does not saturate within these counts";
  return "saturates at " + std::to_string(p->copies) + " copies: " + num(p->ops, 0) + " ops/s, p99 " +
         num(p->p99, 3) + " ms";
}

std::string verify_words(const rec::checks& c) {
  // Verification that was off is a dash, so that it cannot be taken for one that checked blocks
  // and found none bad.
  if (!c.on) return "&#8212;";
  const std::string n = std::to_string(c.checked) + " checked";
  if (c.failed() == 0) return n + ", none failed";
  return "<strong class=\"bad\">" + n + ", " + std::to_string(c.failed()) + " FAILED (" +
         std::to_string(c.corrupt) + " corrupt, " + std::to_string(c.misplaced) + " misplaced, " +
         std::to_string(c.stale) + " stale)</strong>";
}

// The steadiness of a count's good runs: steady if every one judged was,
// not steady if any was not.
std::string steady_words(const std::vector<const run_line*>& runs) {
  // One unsteady run settles it at once. A run that could not be judged changes nothing, and where
  // none was judged, or there are no runs, the words are "too short to tell".
  bool yes = false;
  for (const run_line* r : runs) {
    if (r->steady == steadiness::no) return "<strong class=\"bad\">not steady</strong>";
    yes = yes || r->steady == steadiness::yes;
  }
  return yes ? "steady" : "too short to tell";
}

std::string counts_html(const sweep_view& v) {
  if (!v.charted) return "<p>No run was good: there are no counts' figures.</p>\n";
  std::string s;
  for (const series& se : v.charts.counts) {
    s += "<table class=\"counts\"><caption>" + markup(words(se.fields, se.devices, se.seed_told)) +
         "</caption>\n";
    s += head_row({"copies", "good runs", "failed", "ops/s", "ops/s low&#8211;high", "MiB/s", "p50 ms", "p99 ms",
                   "p99.9 ms", "reads&#8217; p99 ms", "writes&#8217; p99 ms", "steady", "verified"});
    for (const point& p : se.pts) {
      // The failures, the steadiness and the checks are gathered from the runs themselves, matched
      // to the point by workload, devices and copies. The workload compared is the key that add
      // stored, not the words shown in the caption.
      std::vector<const run_line*> good;
      int failed = 0;
      rec::checks checks;
      for (const run_line& r : v.runs) {
        if (r.workload != se.workload || r.devices != se.devices || r.copies != p.copies) continue;
        // Added before the look at ok, so that what a failed run checked counts as well. Only good
        // runs go on to the steadiness.
        checks += r.verify;
        if (r.ok) good.push_back(&r);
        failed += r.ok ? 0 : 1;
      }
      s += "<tr>" + cell(std::to_string(p.copies)) + cell(std::to_string(p.runs)) +
           cell(failed ? "<strong class=\"bad\">" + std::to_string(failed) + "</strong>" : "0") +
           cell(fig(p.ops, 0)) + cell(fig(p.ops_lo, 0) + "&#8211;" + fig(p.ops_hi, 0)) + cell(fig(p.mib, 2)) +
           cell(fig(p.p50, 3)) + cell(fig(p.p99, 3)) + cell(fig(p.p999, 3)) + cell(fig(p.r99, 3)) +
           cell(fig(p.w99, 3)) + cell(steady_words(good)) + cell(verify_words(checks)) + "</tr>\n";
    }
    s += "</table>\n<p class=\"sat\">" + markup(words(se.fields, se.devices, se.seed_told)) + ": " +
         saturation_words(se) + ".</p>\n";
  }
  return s;
}

std::string device_cells(const run_line& r) {
  // Both branches give four cells, to match the four device columns that runs_html heads. A run
  // that failed or has no counted device figures fills them with dashes.
  if (!r.ok || !r.dev.counted) return cell("&#8212;") + cell("&#8212;") + cell("&#8212;") + cell("&#8212;");
  return cell(fig(r.dev.ops_per_sec, 0)) + cell(fig(r.dev.util_pct, 1)) + cell(fig(r.dev.queue, 2)) +
         cell(r.dev.from_cache ? "<strong class=\"bad\">served from the cache</strong>"
                               : r.buffered ? "buffered" : "direct");
}

std::string runs_html(const sweep_view& v) {
  std::set<std::string> cells;
  // The workload's column is there only when the runs have more than one, and the heading and the
  // rows both go by this same flag, so that they stay in step.
  for (const run_line& r : v.runs) cells.insert(r.cell);
  const bool several = cells.size() > 1;
  std::string s = "<table class=\"runs\">\n";
  std::vector<const char*> head;
  if (several) head.push_back("workload");
  for (const char* h : {"copies", "repeat", "began (UTC)", "host", "status", "ops/s", "MiB/s", "p50 ms", "p99 ms",
                        "max ms", "steady", "verified", "device ops/s", "device busy %", "device queue", "I/O",
                        "worst slot p99 ms", "longest gap ms"})
    head.push_back(h);
  s += head_row(head);
  for (const run_line& r : v.runs) {
    s += "<tr>";
    if (several) s += cell(markup(r.cell));
    s += cell(std::to_string(r.copies)) + cell(std::to_string(r.repeat)) + cell(markup(utc(r.time_ns)), "when") +
         cell(markup(r.host));
    if (!r.ok) {
      s += cell("<strong class=\"bad\">failed</strong>: " + markup(r.why), "why") + "<td colspan=\"12\"></td>" +
           cell(verify_words(r.verify)) + "</tr>\n";
      continue;
    }
    s += cell("ok") + cell(fig(r.ops, 0)) + cell(fig(r.mib, 2));
    if (r.lat)
      s += cell(ms(r.lat->p50)) + cell(ms(r.lat->p99)) + cell(ms(r.lat->max));
    else
      s += cell("&#8212;") + cell("&#8212;") + cell("&#8212;");
    // A longest gap of 0 is a figure, so there it is a value below 0 that means none. For the
    // worst slot's p99 it is 0 that does.
    s += cell(r.steady == steadiness::yes ? "yes" : r.steady == steadiness::no ? "<strong class=\"bad\">no</strong>"
                                                                                  : "&#8212;") +
         cell(verify_words(r.verify)) + device_cells(r) + cell(r.worst_p99_ns ? ms(r.worst_p99_ns) : "&#8212;") +
         cell(r.longest_gap_ns >= 0 ? ms(static_cast<std::uint64_t>(r.longest_gap_ns)) : "&#8212;") + "</tr>\n";
  }
  return s + "</table>\n";
}

std::string figure(const svg_chart& c) {
  // A chart with nothing drawn gives no figure at all, not a caption alone. charts_html relies on
  // this to tell whether any chart came out.
  if (c.svg.empty()) return "";
  return "<figure>\n" + c.svg + "\n<figcaption>" + markup(c.title) + "</figcaption>\n</figure>\n";
}

std::string charts_html(const sweep_view& v) {
  if (!v.charted) return "<p>No charts: no run was good.</p>\n";
  std::string s;
  for (const svg_chart& c : svg_charts(v.charts)) s += figure(c);
  return s.empty() ? "<p class=\"note\">No chart has anything to draw.</p>\n" : s;
}

std::string list_html(const std::vector<std::string>& v) {
  std::string s;
  for (const std::string& x : v) s += (s.empty() ? "" : ", ") + markup(x);
  return s.empty() ? "not told" : s;
}

std::string sweep_html(const sweep_view& v, int n) {
  int good = 0, failed = 0;
  // The conditional picks one of the two counters, and the increment raises the one picked.
  for (const run_line& r : v.runs) (r.ok ? good : failed)++;
  std::string s = "<section id=\"sweep-" + std::to_string(n) + "\">\n<h2>" + markup(v.label) + "</h2>\n";
  s += "<h3>What was measured</h3>\n<table class=\"facts\">\n";
  std::string cmds;
  for (const std::string& c : v.commands) cmds += "<code>" + markup(c) + "</code><br>";
  s += "<tr><th scope=\"row\">command line, as its rows tell it</th><td>" + cmds + "</td></tr>\n";
  s += "<tr><th scope=\"row\">runs</th><td>" + std::to_string(good) + " good, " +
       (failed ? "<strong class=\"bad\">" + std::to_string(failed) + " failed</strong>" : std::string("0 failed")) +
       "</td></tr>\n";
  // first_ns and last_ns take their values from the first row added, so they are not read when
  // there are no runs.
  s += "<tr><th scope=\"row\">when (UTC)</th><td>" +
       (v.runs.empty() ? std::string("no runs") : markup(utc(v.first_ns)) + " to " + markup(utc(v.last_ns))) +
       "</td></tr>\n";
  s += "<tr><th scope=\"row\">hosts</th><td>" + list_html(v.hosts) + "</td></tr>\n";
  s += "<tr><th scope=\"row\">made by</th><td>" + list_html(v.versions) + "</td></tr>\n</table>\n";
  s += "<h3>Where</h3>\n";
  if (v.abouts.empty()) s += "<p>Its rows do not say what systems and devices they ran on.</p>\n";
  for (const std::string& a : v.abouts) s += where_html(a);
  s += "<h3>Counts</h3>\n" + counts_html(v);
  s += "<h3>Runs</h3>\n" + runs_html(v);
  s += "<h3>Charts</h3>\n" + charts_html(v);
  return s + "</section>\n";
}

// The series of `v` of the workload of `k`, as its first such has it.
const series* series_of(const sweep_view& v, const pair_key& k) {
  // The size is checked first, as a shorter list could not be indexed that far. Devices and fields
  // past the fifth are not compared, so the first series that agrees in these five is taken. The
  // pointer is into `v` and good only as long as that is.
  for (const series& s : v.charts.counts)
    if (s.fields.size() >= 5 && s.fields[0] == k.read_pct && s.fields[1] == k.rand_pct && s.fields[2] == k.blksz &&
        s.fields[3] == k.begin_blk && s.fields[4] == k.end_blk)
      return &s;
  return nullptr;
}

// A side's figure against copies, its lowest and highest run as the
// whiskers where `spread`.
copies_line side_line(const std::string& name, const series* s, double point::*v, double point::*lo,
                      double point::*hi) {
  // Pointers to members pick the figures, so that one function serves ops/s with whiskers and p99
  // without: a null `lo` or `hi` gives NaN. Without a series the line keeps its name and has no
  // points.
  copies_line l{name, {}};
  if (!s) return l;
  for (const point& p : s->pts)
    l.pts.push_back({p.copies, p.*v, lo ? p.*lo : std::nan(""), hi ? p.*hi : std::nan("")});
  return l;
}

// Of each workload of a comparison: both sides' ops/s and p99 against
// copies, and the ratios with their intervals.
std::string pair_charts(const against& a, const std::string& baseline, const sweep_view* va, const sweep_view* vb,
                        int n) {
  std::string s;
  std::vector<std::vector<const pair_figures*>> groups;
  for (const pair_figures& p : a.pairs) {
    auto g = std::find_if(groups.begin(), groups.end(), [&](const auto& x) {
      // Both keys are copies with their copies set to 0, so pairs that differ only in that fall
      // into one group: a workload paired at 1, 2 and 4 copies is one group of three. Groups stand
      // in the order in which their first pair came.
      pair_key k = x.front()->key, q = p.key;
      k.copies = q.copies = 0;
      return k == q;
    });
    if (g == groups.end()) groups.push_back({&p});
    else g->push_back(&p);
  }
  int w = 0;
  for (const auto& g : groups) {
    const pair_key& k = g.front()->key;
    pair_key named = k;
    named.copies = 0;
    std::string what = key_text(named);
    what = what.substr(0, what.rfind(", "));  // the copies are the axis
    // All drawings share the page's one space of ids, so each takes the number of the comparison
    // and that of the workload within it: compare-1-2-ops is the ops/s chart of the first
    // comparison's second workload.
    const std::string id = "compare-" + std::to_string(n) + "-" + std::to_string(++w);
    const series* sa = va ? series_of(*va, k) : nullptr;
    const series* sb = vb ? series_of(*vb, k) : nullptr;
    s += figure(svg_copies(id + "-ops", "ops/s of " + baseline + " and " + a.label + ": " + what, "ops/s",
                           copies_scale::linear,
                           {side_line(baseline, sa, &point::ops, &point::ops_lo, &point::ops_hi),
                            side_line(a.label, sb, &point::ops, &point::ops_lo, &point::ops_hi)}));
    s += figure(svg_copies(id + "-p99", "p99 latency of " + baseline + " and " + a.label + ": " + what, "p99 ms",
                           copies_scale::latency,
                           {side_line(baseline, sa, &point::p99, nullptr, nullptr),
                            side_line(a.label, sb, &point::p99, nullptr, nullptr)}));
    copies_line ops{"ops/s", {}}, p99{"p99 latency", {}};
    // The ratios come from the pairs and not from the views, so this chart has its points even
    // where a side's series was not found.
    for (const pair_figures* p : g) {
      ops.pts.push_back({p->key.copies, p->ops.value, p->ops.lo, p->ops.hi});
      p99.pts.push_back({p->key.copies, p->p99.value, p->p99.lo, p->p99.hi});
    }
    s += figure(svg_copies(id + "-ratio", a.label + " / " + baseline + " with 95% intervals: " + what, "ratio",
                           copies_scale::ratio, {ops, p99}));
  }
  return s;
}

std::string comparison_html(const comparison& c, const std::vector<sweep_view>& sweeps) {
  std::string s = "<section id=\"comparison\">\n<h2>Comparison</h2>\n<p>Each sweep against the first, " +
                  markup(c.baseline) +
                  ": the ratio of its geometric mean to the first&#8217;s, with a 95% interval, Welch&#8217;s on "
                  "the logarithms of the runs&#8217; figures. A difference is real only where the interval "
                  "leaves out 1. For ops/s and MiB/s below 1 is slower; for p50 and p99 above 1 is.</p>\n";
  int n = 0;
  for (const against& a : c.each) {
    // Raised before its use, as `n` is also the place in `sweeps` of the sweep compared, where 0
    // is the baseline. The first entry of c.each goes with sweeps[1], so both lists must be in the
    // same order.
    ++n;
    s += "<h3>" + markup(a.label) + " against " + markup(c.baseline) + "</h3>\n";
    if (!a.mismatches.empty()) {
      s += "<table class=\"facts\"><caption>Not measured alike</caption>\n<tr><th scope=\"col\">what</th>"
           "<th scope=\"col\">" + markup(c.baseline) + "</th><th scope=\"col\">" + markup(a.label) + "</th></tr>\n";
      for (const mismatch& m : a.mismatches)
        s += "<tr>" + cell(markup(m.what)) + cell(markup(m.a)) + cell(markup(m.b)) + "</tr>\n";
      s += "</table>\n";
    }
    if (!a.pairs.empty()) {
      s += "<table class=\"pairs\">\n" +
           head_row({"workload and copies", "runs", "ops/s", "MiB/s", "p50 latency", "p99 latency"});
      for (const pair_figures& p : a.pairs)
        s += "<tr>" + cell(markup(key_text(p.key))) +
             cell(std::to_string(p.runs_a) + " / " + std::to_string(p.runs_b)) + cell(markup(ratio_words(p.ops))) +
             cell(markup(ratio_words(p.mib))) + cell(markup(ratio_words(p.p50))) + cell(markup(ratio_words(p.p99))) +
             "</tr>\n";
      s += "</table>\n";
      // An index past the end gives null, for which pair_charts draws that side's line without
      // points.
      const auto view = [&](std::size_t i) { return i < sweeps.size() ? &sweeps[i] : nullptr; };
      s += pair_charts(a, c.baseline, view(0), view(static_cast<std::size_t>(n)), n);
    } else {
      s += "<p><strong class=\"bad\">No rows pair.</strong></p>\n";
    }
    for (const unpaired& u : a.alone)
      s += "<p>Only in " + markup(u.of == side::a ? c.baseline : a.label) + ": " + markup(key_text(u.key)) +
           " on " + markup(u.devices) + " (" + std::to_string(u.runs) + " good runs).</p>\n";
    if (a.failed_a || a.failed_b)
      s += "<p>Failed runs left out: " + std::to_string(a.failed_a) + " of " + markup(c.baseline) + ", " +
           std::to_string(a.failed_b) + " of " + markup(a.label) + ".</p>\n";
  }
  return s + "</section>\n";
}

// Printable and plain: no font fetched, light on paper, tables kept whole
// where they fit a page.
constexpr const char* style = R"(body{font-family:sans-serif;margin:1em auto;max-width:80em;padding:0 1em;color:#111;background:#fff;line-height:1.35}
h1{font-size:1.6em}h2{border-bottom:2px solid #446;margin-top:2em}h4{margin-bottom:.3em}
table{border-collapse:collapse;margin:.6em 0;font-size:.9em}
th,td{border:1px solid #bbc;padding:.2em .45em;text-align:right;vertical-align:top}
th{background:#eef;text-align:center}th[scope=row]{text-align:left}
table.runs{font-size:.8em}td.why{text-align:left;max-width:30em}td.when{white-space:nowrap}table.facts td{text-align:left}
caption{text-align:left;font-weight:bold;padding:.2em 0}
code{white-space:pre-wrap;word-break:break-all}
.bad{color:#a00}.note{font-style:italic}.sat{margin-top:0}
figure{margin:1em 0;break-inside:avoid}figure svg{width:100%;height:auto}figcaption{font-size:.9em;color:#333}
@media print{body{max-width:none;margin:0;padding:0;font-size:9pt;overflow-wrap:anywhere}td{overflow-wrap:normal}th{background:none}h2{break-before:page}
table{font-size:7pt}th,td{padding:.1em .2em}th,td.why,table.facts td{overflow-wrap:anywhere}tr,figure{break-inside:avoid}}
)";

}  // namespace

std::string command_of(const row& r, const std::vector<int>& counts, int repeats, bool verify) {
  std::string s = "ravelor-sweep -c " + counts_text(counts) + " -r " + std::to_string(repeats);
  // Only a told row has the figures that were asked for. For others the seconds and the ramp are
  // left out, and the iters stay as the workload's field has them.
  if (r.told && r.asked.seconds > 0) s += " --seconds " + std::to_string(r.asked.seconds);
  if (r.told && r.asked.ramp > 0) s += " --ramp " + std::to_string(r.asked.ramp);
  if (verify) s += " --verify";
  // A slot's width is named only where it differs from slot_ns, and in whole milliseconds:
  // 250000000 ns gives --slot 250.
  if (r.line.width_ns > 0 && r.line.width_ns != r.line.slot_ns)
    s += " --slot " + std::to_string(r.line.width_ns / 1000000);
  std::vector<std::string> w = r.workload;
  // The iters asked for replace the row's own, in a copy of its words. The length is checked
  // first, so that the index lies within the list.
  if (r.told && w.size() == rav::workload_fields) w[rav::at(rav::fid::iters)] = std::to_string(r.asked.iters);
  for (const std::string& x : w) s += " " + shell_word(x);
  for (const std::string& d : r.devices) s += " " + shell_word(d);
  return s;
}

std::string ratio_words(const ratio& r) {
  // The cases run from the most known to the least, as a ratio with an interval has a value too
  // and would otherwise lose its bounds. One of 0.912 from 0.881 to 0.945 leaves out 1.
  if (r.has_interval())
    return num(r.value, 3) + " [" + num(r.lo, 3) + ", " + num(r.hi, 3) + "] " +
           (r.real() ? "real" : "no real difference");
  if (r.has_value()) return num(r.value, 3) + ", no interval: one run";
  return "no figure";
}

report_maker::report_maker(std::string label) { v_.label = std::move(label); }

void report_maker::add(const row& r) {
  charts_.add(r);
  const asked a = asked_of(r);
  run_line l;
  // The key and the devices are the identity that the counts' table and the command lines match
  // runs by, while the cell is the wording shown, made without the iters.
  l.workload = a.key;
  l.devices = a.devices;
  l.cell = words(without_iters(a.fields), a.devices);
  l.copies = r.copies;
  l.repeat = r.repeat;
  l.ok = r.ok;
  l.why = r.why;
  l.host = r.host;
  l.time_ns = r.time_ns;
  l.ops = r.driver[1].value;
  // The driver's figure is divided by 1024 to give MiB/s: 2048 becomes 2.
  l.mib = r.driver[2].value / 1024;
  l.lat = r.lat;
  l.steady = r.steady;
  l.verify = r.verify;
  // As the JSON lines keep them, so that a live sweep's page and its
  // file's show the same figures, rounded alike.
  l.dev = r.dev;
  // Each finite figure goes out as text of three places and is read back, so 12.34567 becomes
  // 12.346. One that is not finite is left alone, and fig shows it as a dash. This works on the
  // copy of r.dev just made, not on the row.
  for (double* f : {&l.dev.ops_per_sec, &l.dev.util_pct, &l.dev.queue})
    if (std::isfinite(*f)) *f = read_figure(num(*f, 3));
  l.buffered = std::any_of(r.transfers.begin(), r.transfers.end(), [](const rec::transfer& t) { return t.buffered(); });
  l.longest_gap_ns = r.longest_gap_ns;
  // A row with no worst slot leaves the field as a new run_line has it.
  if (const slot_figures* w = worst_slot(r.line.each)) l.worst_p99_ns = w->all.p99_ns;
  // Empty runs mark the first row, so both lines must come before the push_back below. Later rows
  // widen the span in whatever order they come.
  v_.first_ns = v_.runs.empty() ? r.time_ns : std::min(v_.first_ns, r.time_ns);
  v_.last_ns = v_.runs.empty() ? r.time_ns : std::max(v_.last_ns, r.time_ns);
  v_.runs.push_back(std::move(l));
  once(v_.versions, r.version);
  once(v_.hosts, r.host);
  once(v_.abouts, r.about);
  // The largest repeat seen so far serves as the command's -r, and one row that verified is enough
  // for --verify. Both are kept for the sweep and not for each workload.
  repeats_ = std::max(repeats_, r.repeat);
  verify_ = verify_ || r.verify.on;
  // One command line a workload, of all its counts so far.
  std::vector<int> counts;
  // The row just added is in the runs by now, so its own copies are among the counts. These stand
  // in the order in which they first came, each once.
  for (const run_line& x : v_.runs)
    if (x.workload == a.key && x.devices == a.devices && std::find(counts.begin(), counts.end(), x.copies) == counts.end())
      counts.push_back(x.copies);
  const auto k = std::find(keys_.begin(), keys_.end(), std::pair{a.key, a.devices});
  const std::string cmd = command_of(r, counts, repeats_, verify_);
  // keys_ and v_.commands run in parallel: both grow here together, so that an index into one is
  // good for the other. A later row of a known workload replaces its command, and -c 1 becomes -c
  // 1,2 once the first row of 2 copies is in.
  if (k == keys_.end()) {
    keys_.emplace_back(a.key, a.devices);
    v_.commands.push_back(cmd);
  } else {
    v_.commands[static_cast<std::size_t>(k - keys_.begin())] = cmd;
  }
}

sweep_view report_maker::made() const {
  // The charts' figures go into a copy, so that more rows may be added afterwards and a fuller
  // view made. When they cannot be made `charted` is false, which the page puts into words of its
  // own; `why` goes no further.
  sweep_view v = v_;
  std::string why;
  v.charted = charts_.made(v.charts, why);
  return v;
}

std::string report_page(const std::vector<sweep_view>& sweeps, const comparison* c) {
  std::string title = "ravelor-sweep report";
  std::string labels;
  for (const sweep_view& v : sweeps) labels += (labels.empty() ? "" : ", ") + v.label;
  // The policy in the head lets the page load nothing but data: images and apply inline styles.
  // The page must therefore hold all it shows: a script or a linked file added here would be
  // blocked by the browser.
  std::string s =
      "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
      "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; img-src "
      "data:\">\n<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
      title + ": " + markup(labels) + "</title>\n<style>\n" + style + "</style>\n</head>\n<body>\n<h1>" + title +
      "</h1>\n<p>Of " + markup(labels) + ". Every figure is of the sweep&#8217;s own rows; ops/s and MiB/s are the "
      "driver&#8217;s, latencies the copies&#8217; records&#8217; (ms).</p>\n";
  // Sections are numbered from 1 in the order of `sweeps`. comparison_html counts on that same
  // order, with the baseline first.
  int n = 0;
  for (const sweep_view& v : sweeps) s += sweep_html(v, ++n);
  if (c) s += comparison_html(*c, sweeps);
  return s + "</body>\n</html>\n";
}

}  // namespace sweep
