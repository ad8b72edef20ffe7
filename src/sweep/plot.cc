#include "sweep/plot.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>

#include "common/workload.h"
#include "platform/advice.h"
#include "platform/command.h"
#include "platform/files.h"
#include "platform/host.h"
#include "record/json.h"
#include "sweep/format.h"
#include "sweep/result.h"

namespace sweep {

namespace {

// One record of CSV text from `pos`: fields, quotes doubled inside
// quotes; false at the end of the text.
bool csv_record(std::string_view t, std::size_t& pos, std::vector<std::string>& f, bool& ok) {
  f.clear();
  ok = true;
  if (pos >= t.size()) return false;
  std::string cur;
  bool quoted = false;
  while (pos < t.size()) {
    const char c = t[pos++];
    if (quoted) {
      if (c != '"') {
        cur += c;
      } else if (pos < t.size() && t[pos] == '"') {
        cur += '"';
        ++pos;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      f.push_back(std::move(cur));
      cur.clear();
    } else if (c == '\n') {
      break;
    } else if (c != '\r') {
      cur += c;
    }
  }
  ok = !quoted;
  f.push_back(std::move(cur));
  return true;
}

// The length of the UTF-8 character at the start of `s` and its code
// point, or 0 for a byte that begins none (overlong forms, surrogates and
// beyond U+10FFFF too).
std::size_t utf8_char(std::string_view s, std::uint32_t& cp) {
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned c = b(0);
  std::size_t n = 0;
  std::uint32_t lo = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, lo = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, lo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, lo = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  return cp < lo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

// C0, DEL and C1.
bool control(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

// A byte that is a control character in any encoding a file name may be in.
bool control_byte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

double number(const std::string& s) {
  if (s.empty()) return std::nan("");
  char* end = nullptr;
  const double v = std::strtod(s.c_str(), &end);
  return *end == '\0' ? v : std::nan("");
}

// What the charts read of a row; the workload's seven first.
constexpr csv_col needed[] = {csv_col::read_pct, csv_col::rand_pct,   csv_col::blksz,       csv_col::begin_blk,  csv_col::end_blk,
                          csv_col::seed,     csv_col::iters,      csv_col::devices,     csv_col::copies,     csv_col::ops_per_sec,
                          csv_col::kib_per_sec, csv_col::lat_p50_ms, csv_col::lat_p99_ms, csv_col::lat_p999_ms, csv_col::status};

// The copies of one run and its figures, as the CSV gives them.
struct run_figs {
  int copies = 0;
  double ops = 0, kib = 0, p50 = 0, p99 = 0, p999 = 0;
};

point point_of(int copies, const std::vector<run_figs>& runs) {
  point p;
  p.copies = copies;
  p.runs = static_cast<int>(runs.size());
  std::vector<double> ops, mib, p50, p99, p999;
  for (const run_figs& r : runs) {
    ops.push_back(r.ops);
    mib.push_back(r.kib / 1024);
    p50.push_back(r.p50);
    p99.push_back(r.p99);
    p999.push_back(r.p999);
  }
  p.ops = median(ops);
  p.ops_lo = *std::min_element(ops.begin(), ops.end());
  p.ops_hi = *std::max_element(ops.begin(), ops.end());
  p.mib = median(mib);
  p.mib_lo = *std::min_element(mib.begin(), mib.end());
  p.mib_hi = *std::max_element(mib.begin(), mib.end());
  p.p50 = median(p50);
  p.p99 = median(p99);
  p.p999 = median(p999);
  return p;
}

const point* sat_point(const series& s) {
  for (const point& p : s.pts)
    if (p.copies == s.sat.copies) return &p;
  return nullptr;
}

std::string label(const series& s) { return s.workload + " on " + s.devices; }

// The texts a script shows or names its charts by, which are the user's
// (a CSV's fields, the devices' names, the prefix): lines of a data block,
// which gnuplot reads as they are, never as commands, and the script's
// code takes them as $text[k]. A line never ends the block, as none begins
// with its end mark: each is a text of ours or an absolute path.
struct texts {
  std::vector<std::string> lines;
  std::string ref(const std::string& t, bool utf8 = true) {
    lines.push_back(shown(t, utf8));
    return "$text[" + std::to_string(lines.size()) + "]";
  }
};

// What a chart's key calls a line of series `s`: its own name when there
// are several.
std::string key(const std::string& what, const series& s, bool several) {
  return several ? what + ": " + label(s) : what;
}

std::string throughput(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1;
  std::vector<int> counts;
  for (const series& s : all)
    for (const point& p : s.pts) counts.push_back(p.copies);
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::string t =
      "set xlabel 'copies'\n"
      "set logscale x 2\n"
      "set xrange [" + fixed(counts.front() / 1.4, 3) + ":" + fixed(counts.back() * 1.4, 3) + "]\n"
      "set xtics (";
  for (std::size_t i = 0; i < counts.size(); ++i) t += (i ? ", " : "") + std::to_string(counts[i]);
  t += ")\n"
       "set ylabel 'ops/s'\n"
       "set y2label 'MiB/s'\n"
       "set yrange [0:*]\n"
       "set y2range [0:*]\n"
       "set ytics nomirror\n"
       "set y2tics\n"
       "set grid\n"
       "set key top left\n"
       "plot ";
  std::string sep;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string d = "$s" + std::to_string(i + 1);
    const std::string lc = " linecolor " + std::to_string(2 * i + 1);
    t += sep + d + " using 1:2:3:4 with yerrorlines" + lc + " pointtype 7 title " +
         tx.ref(key("ops/s", all[i], several)) + " noenhanced";
    sep = ", \\\n     ";
    t += sep + d + " using 1:5:6:7 axes x1y2 with yerrorlines linecolor " + std::to_string(2 * i + 2) +
         " dashtype 2 pointtype 4 title " +
         tx.ref(key("MiB/s", all[i], several)) + " noenhanced";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 1:2 with points" + lc +
           " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies", all[i], several)) +
           " noenhanced";
  }
  return t + "\n";
}

std::string latency(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1;
  std::string t =
      "set xlabel 'ops/s'\n"
      "set ylabel 'latency (ms)'\n"
      "set logscale y 10\n"
      "set offsets graph 0.05, graph 0.05, 0, 0\n"
      "set grid\n"
      "set key top left\n"
      "plot ";
  std::string sep;
  static const char* const pcts[] = {"p50", "p99", "p99.9"};
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string d = "$s" + std::to_string(i + 1);
    for (int k = 0; k < 3; ++k) {
      t += sep + d + " using 2:" + std::to_string(8 + k) + " with linespoints linecolor " +
           std::to_string(3 * i + static_cast<std::size_t>(k) + 1) + " pointtype 7 title " +
           tx.ref(key(pcts[k], all[i], several)) + " noenhanced";
      sep = ", \\\n     ";
    }
    // Each point of the p99 line labelled with its copy count.
    t += sep + d + " using 2:9:(sprintf('%d', $1)) with labels offset 0,1 notitle";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 3:5 with points linecolor " +
           std::to_string(3 * i + 2) + " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies (p99)", all[i], several)) +
           " noenhanced";
  }
  return t + "\n";
}

}  // namespace

std::string shown(std::string_view s, bool utf8) {
  std::string t;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = utf8 ? utf8_char(s.substr(i), cp) : 1;
    const bool ok = utf8 ? n > 0 && !control(cp) : !control_byte(s[i]);
    n = std::max<std::size_t>(n, 1);
    t += ok ? std::string(s.substr(i, n)) : std::string("\xEF\xBF\xBD");
    i += n;
  }
  return t;
}

std::string bad_prefix(const std::string& prefix) {
  for (const char c : prefix)
    if (control_byte(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(c));
      return "--plot: the charts' prefix has a control character (" + std::string(hex) +
             "), which their names cannot hold";
    }
  return "";
}

bool read_csv(std::string_view text, std::vector<series>& out, std::string& why) {
  out.clear();
  std::size_t pos = 0;
  std::vector<std::string> head, f;
  bool ok = true;
  if (!csv_record(text, pos, head, ok) || !ok) {
    why = "no header line";
    return false;
  }
  std::size_t at[std::size(needed)];
  for (std::size_t k = 0; k < std::size(needed); ++k) {
    const auto it = std::find(head.begin(), head.end(), col_name(needed[k]));
    if (it == head.end()) {
      why = "no column " + std::string(col_name(needed[k])) + " in its header";
      return false;
    }
    at[k] = static_cast<std::size_t>(it - head.begin());
  }
  // Runs by workload and devices, in the order they first appear, then by
  // copy count.
  std::vector<std::pair<std::string, std::string>> order;
  std::map<std::pair<std::string, std::string>, std::map<int, std::vector<run_figs>>> runs;
  int line = 1;
  while (csv_record(text, pos, f, ok)) {
    ++line;
    if (f.size() == 1 && f[0].empty()) continue;  // a blank line
    if (f == head) continue;                      // a file appended to by another version
    if (!ok || f.size() != head.size()) {
      why = "line " + std::to_string(line) + " is not a row of the header's " +
            std::to_string(head.size()) + " columns";
      return false;
    }
    // The row's field in column `c` of those needed.
    auto field = [&](csv_col c) -> const std::string& {
      const std::size_t k = static_cast<std::size_t>(std::find(std::begin(needed), std::end(needed), c) -
                                                     std::begin(needed));
      return f[at[k]];
    };
    if (field(csv_col::status) != "ok") continue;
    std::string w;
    for (std::size_t k = 0; k < rav::workload_fields; ++k) w += (k ? " " : "") + f[at[k]];
    const std::pair<std::string, std::string> id{w, field(csv_col::devices)};
    run_figs r;
    const double copies = number(field(csv_col::copies));
    r.ops = number(field(csv_col::ops_per_sec));
    r.kib = number(field(csv_col::kib_per_sec));
    r.p50 = number(field(csv_col::lat_p50_ms));
    r.p99 = number(field(csv_col::lat_p99_ms));
    r.p999 = number(field(csv_col::lat_p999_ms));
    if (!(copies >= 1 && copies <= 1e6 && copies == std::floor(copies))) {
      why = "line " + std::to_string(line) + " has no copy count";
      return false;
    }
    // A run too short for the driver to time has no rate to draw.
    if (!std::isfinite(r.ops) || !std::isfinite(r.kib) || !std::isfinite(r.p50) ||
        !std::isfinite(r.p99) || !std::isfinite(r.p999))
      continue;
    r.copies = static_cast<int>(copies);
    if (runs.find(id) == runs.end()) order.push_back(id);
    runs[id][r.copies].push_back(r);
  }
  for (const auto& id : order) {
    series s;
    s.workload = id.first;
    s.devices = id.second;
    std::vector<level> levels;
    for (const auto& [copies, rs] : runs[id]) {
      s.pts.push_back(point_of(copies, rs));
      levels.push_back({copies, s.pts.back().ops});
    }
    s.sat = saturates(levels);
    out.push_back(std::move(s));
  }
  if (out.empty()) {
    why = "no good runs in it";
    return false;
  }
  return true;
}

std::string script(const std::vector<series>& all, const std::string& prefix) {
  std::string data;
  for (std::size_t i = 0; i < all.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    data += "$s" + n + " << EOD\n";
    for (const point& p : all[i].pts)
      data += std::to_string(p.copies) + " " + fixed(p.ops, 3) + " " + fixed(p.ops_lo, 3) + " " +
              fixed(p.ops_hi, 3) + " " + fixed(p.mib, 6) + " " + fixed(p.mib_lo, 6) + " " +
              fixed(p.mib_hi, 6) + " " + fixed(p.p50, 6) + " " + fixed(p.p99, 6) + " " +
              fixed(p.p999, 6) + "\n";
    data += "EOD\n";
    if (const point* p = sat_point(all[i]))
      data += "$sat" + n + " << EOD\n" + std::to_string(p->copies) + " " + fixed(p->ops, 3) + " " +
              fixed(p->ops, 3) + " " + fixed(p->mib, 6) + " " + fixed(p->p99, 6) + "\nEOD\n";
  }
  const std::string title =
      all.size() == 1 ? label(all[0]) : std::to_string(all.size()) + " workloads";
  texts tx;
  struct chart {
    const char* name;
    const char* what;
    std::string (*body)(const std::vector<series>&, texts&);
  };
  const chart charts[] = {{"throughput", "throughput", throughput},
                          {"latency", "latency against throughput", latency}};
  std::string code;
  for (const chart& c : charts) {
    const std::string head = tx.ref("ravelor-sweep " + std::string(c.what) + ": " + title);
    // The charts' names are the user's bytes, but for control characters,
    // which the callers refuse.
    const std::string png = tx.ref(prefix + "-" + c.name + ".png", false);
    const std::string svg = tx.ref(prefix + "-" + c.name + ".svg", false);
    const std::string body = c.body(all, tx);
    for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
      code += "\nreset\n"
              "set terminal " + std::string(term) + " size 1000,600 noenhanced font 'sans,10'\n"
              "set output " + out + "\n"
              "set title " + head + " noenhanced\n" +
              body + "unset output\n";
  }
  std::string t = "# ravelor-sweep's charts. Texts: the titles, keys and files' names.\n"
                  "# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),\n"
                  "# p50, p99 and p99.9 latency in ms (medians of the runs).\n"
                  "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

bool read_json_lines(std::string_view text, std::vector<time_line>& out, std::string& why) {
  out.clear();
  std::size_t pos = 0;
  int n = 0;
  using type = rec::json::value::type;
  while (pos < text.size()) {
    std::size_t nl = text.find('\n', pos);
    if (nl == std::string_view::npos) nl = text.size();
    std::string_view l = text.substr(pos, nl - pos);
    pos = nl + 1;
    ++n;
    if (!l.empty() && l.back() == '\r') l.remove_suffix(1);
    if (l.empty()) continue;
    rec::json::value v;
    std::string w;
    const std::string at = "line " + std::to_string(n);
    if (!rec::json::parse(l, v, w)) {
      why = at + " is not JSON: " + w;
      return false;
    }
    const rec::json::value* args = v.get("args");
    const rec::json::value* copies = v.get("copies");
    const rec::json::value* status = v.get("status");
    std::int64_t c = 0;
    if (!args || args->t != type::array || args->items.size() <= rav::workload_fields || !copies ||
        !copies->as_i64(c) || c < 1 || !status || status->t != type::string) {
      why = at + " is not a run of the sweep";
      return false;
    }
    time_line t;
    for (std::size_t i = 0; i < args->items.size(); ++i) {
      const rec::json::value& a = args->items[i];
      if (a.t != type::string) {
        why = at + " is not a run of the sweep";
        return false;
      }
      if (i == rav::workload_fields - 1) {
        t.iters = a.text;
        continue;
      }
      std::string& to = i < rav::workload_fields ? t.workload : t.devices;
      const bool first = i == 0 || i == rav::workload_fields;
      to += (first ? "" : " ") + a.text;
    }
    t.copies = static_cast<int>(c);
    const rec::json::value* se = v.get("series");
    if (status->text != "ok" || !se || se->t == type::null) continue;
    const rec::json::value* slot = se->get("slot_ms");
    const rec::json::value* whole = se->get("whole");
    const rec::json::value* ops = se->get("ops_per_sec");
    std::uint64_t k = 0;
    if (!slot || !slot->as_double(t.slot_s) || !(t.slot_s > 0) || !whole || !whole->as_u64(k) || !ops ||
        ops->t != type::array || k > ops->items.size()) {
      why = at + " has no series of the sweep";
      return false;
    }
    t.slot_s /= 1000;
    for (std::size_t i = 0; i < k; ++i) {
      double r = 0;
      if (!ops->items[i].as_double(r)) r = std::nan("");
      t.ops.push_back(r);
    }
    const bool seen = std::any_of(out.begin(), out.end(), [&](const time_line& o) {
      return o.workload == t.workload && o.devices == t.devices && o.copies == t.copies;
    });
    if (!seen) out.push_back(std::move(t));
  }
  // By workload in the order they first appear, then by copy count.
  std::vector<std::pair<std::string, std::string>> order;
  for (const time_line& t : out)
    if (std::find(order.begin(), order.end(), std::pair{t.workload, t.devices}) == order.end())
      order.emplace_back(t.workload, t.devices);
  std::stable_sort(out.begin(), out.end(), [&](const time_line& a, const time_line& b) {
    const auto ia = std::find(order.begin(), order.end(), std::pair{a.workload, a.devices});
    const auto ib = std::find(order.begin(), order.end(), std::pair{b.workload, b.devices});
    return ia != ib ? ia < ib : a.copies < b.copies;
  });
  return true;
}

std::string time_script(const std::vector<time_line>& lines, const std::string& prefix) {
  bool several = false, iters = false;
  for (const time_line& t : lines) {
    several = several || t.workload != lines.front().workload || t.devices != lines.front().devices;
    iters = iters || t.iters != lines.front().iters;
  }
  texts tx;
  std::string data;
  std::string plot = "plot ";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const time_line& t = lines[i];
    const std::string d = "$t" + std::to_string(i + 1);
    // Each bin's rate at its middle.
    data += d + " << EOD\n";
    for (std::size_t k = 0; k < t.ops.size(); ++k)
      data += fixed((static_cast<double>(k) + 0.5) * t.slot_s, 6) + " " +
              (std::isfinite(t.ops[k]) ? fixed(t.ops[k], 3) : std::string("NaN")) + "\n";
    data += "EOD\n";
    // The iters said where they differ, as with --seconds.
    const std::string name = std::to_string(t.copies) + (t.copies == 1 ? " copy" : " copies");
    const std::string key = several ? name + ": " + t.workload + " " + t.iters + " on " + t.devices
                            : iters ? name + ", " + t.iters + " iters"
                                    : name;
    plot += std::string(i ? ", \\\n     " : "") + d + " using 1:2 with linespoints linecolor " +
            std::to_string(i + 1) + " pointtype 7 pointsize 0.5 title " +
            tx.ref(key) + " noenhanced";
  }
  const std::string title =
      "ravelor-sweep throughput over time: " +
      (lines.empty() ? std::string("no runs")
       : several ? "several workloads"
       : lines[0].workload + (iters ? "" : " " + lines[0].iters) + " on " + lines[0].devices);
  const std::string head = tx.ref(title);
  const std::string png = tx.ref(prefix + "-time.png", false);
  const std::string svg = tx.ref(prefix + "-time.svg", false);
  std::string code;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
    code += "\nreset\n"
            "set terminal " + std::string(term) + " size 1000,600 noenhanced font 'sans,10'\n"
            "set output " + out + "\n"
            "set title " + head + " noenhanced\n"
            "set xlabel 'seconds from the first begin'\n"
            "set ylabel 'ops/s'\n"
            "set xrange [0:*]\n"
            "set yrange [0:*]\n"
            "set grid\n"
            "set key bottom right\n" +
            (lines.empty() ? std::string("plot NaN notitle\n") : plot + "\n") + "unset output\n";
  std::string t = "# ravelor-sweep's time chart. Texts: the title, keys and files' names.\n"
                  "# Data: seconds (a bin's middle), ops/s of all copies in that bin.\n"
                  "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

std::string no_gnuplot() {
  return "--plot draws with gnuplot, and there is none on the PATH: install it (" + plat::get_gnuplot() + ")";
}

std::string find_gnuplot() { return plat::on_path("gnuplot"); }

bool draw(const std::string& gnuplot, const std::vector<series>& s, const std::string& prefix,
          std::string& why) {
  // The charts' names in the script are absolute, so that it runs
  // anywhere.
  why = bad_prefix(prefix);
  if (!why.empty()) return false;
  return run_script(gnuplot, script(s, plat::absolute(prefix)), why);
}

bool run_script(const std::string& gnuplot, const std::string& script_text, std::string& why) {
  // The script goes into a file of its own, which any gnuplot reads.
  std::string file;
  if (!plat::write_temp(plat::temp_dir(), "ravelor-sweep-plot", script_text, file, why)) return false;
  const plat::outcome o = plat::run(gnuplot, {file}, plat::temp_dir(), "GNUTERM", "svg");
  plat::remove_file(file);
  if (!o.started) {
    why = "cannot run " + gnuplot + ": " + o.why;
  } else if (!o.ended.empty()) {
    why = gnuplot + " " + o.ended;
  } else if (o.status != 0) {
    why = gnuplot + " ended with status " + std::to_string(o.status);
  } else {
    return true;
  }
  return false;
}

int plot_command(const std::vector<std::string>& args) {
  std::string file, prefix;
  bool bad = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--plot" && i + 1 < args.size()) {
      prefix = args[++i];
    } else if (a.rfind("--plot=", 0) == 0) {
      prefix = a.substr(7);
    } else if (file.empty() && !a.empty() && a[0] != '-') {
      file = a;
    } else {
      bad = true;
    }
  }
  if (bad || file.empty() || prefix.empty()) {
    std::fputs("ravelor-sweep: usage: ravelor-sweep plot FILE.csv --plot PREFIX\n", stderr);
    return 2;
  }
  const std::string odd = bad_prefix(prefix);
  if (!odd.empty()) {
    std::fprintf(stderr, "ravelor-sweep: %s\n", odd.c_str());
    return 2;
  }
  const std::string gnuplot = find_gnuplot();
  if (gnuplot.empty()) {
    std::fprintf(stderr, "ravelor-sweep: %s\n", no_gnuplot().c_str());
    return 2;
  }
  std::string text;
  if (!plat::read_file(file, text)) {
    std::fprintf(stderr, "ravelor-sweep: cannot read %s: %s\n", file.c_str(), std::strerror(errno));
    return 2;
  }
  std::string why;
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    std::vector<time_line> lines;
    if (!read_json_lines(text, lines, why) || (lines.empty() && !(why = "no runs with a series in it").empty())) {
      std::fprintf(stderr, "ravelor-sweep: %s: %s\n", file.c_str(), why.c_str());
      return 2;
    }
    if (!run_script(gnuplot, time_script(lines, plat::absolute(prefix)), why)) {
      std::fprintf(stderr, "ravelor-sweep: cannot draw the chart: %s\n", why.c_str());
      return 1;
    }
    return 0;
  }
  std::vector<series> s;
  if (!read_csv(text, s, why)) {
    std::fprintf(stderr, "ravelor-sweep: %s: %s\n", file.c_str(), why.c_str());
    return 2;
  }
  if (!draw(gnuplot, s, prefix, why)) {
    std::fprintf(stderr, "ravelor-sweep: cannot draw the charts: %s\n", why.c_str());
    return 1;
  }
  return 0;
}

}  // namespace sweep
