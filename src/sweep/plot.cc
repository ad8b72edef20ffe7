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

#include "common/text.h"
#include "common/workload.h"
#include "platform/advice.h"
#include "platform/command.h"
#include "platform/files.h"
#include "platform/host.h"
#include "record/json.h"
#include "record/merge.h"
#include "sweep/csv.h"
#include "sweep/spell.h"
#include "sweep/hosts.h"
#include "sweep/tally.h"
#include "sweep/say.h"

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

// What the charts read of a row if its CSV has it: an earlier version's
// has not.
constexpr csv_col optional[] = {csv_col::read_lat_p99_ms, csv_col::write_lat_p99_ms, csv_col::given_iters,
                                csv_col::given_seconds};

// The workload the user gave, by which a series is known and named: the
// seven values (`run`, with the iters a run did), the given iters and
// --seconds. With --seconds each count's runs take iters of their own, so
// its series is "for S s" and its name leaves the iters out. `told`
// false: a line of an earlier version, which did not say; its series is
// the first six values.
struct asked {
  std::string key;
  std::vector<std::string> fields;
};
asked asked_of(const std::vector<std::string>& run, bool told, const std::string& iters,
               const std::string& seconds) {
  asked a;
  a.fields = run;
  for (std::size_t k = 0; k + 1 < rav::workload_fields; ++k) a.key += (k ? " " : "") + run[k];
  if (!told) return a;
  a.key += " " + iters + (seconds.empty() ? "" : " for " + seconds + " s");
  a.fields.back() = seconds.empty() ? iters : "";
  return a;
}

// The copies of one run and its figures, as the CSV gives them.
struct run_figs {
  int copies = 0;
  double ops = 0, kib = 0, p50 = 0, p99 = 0, p999 = 0;
  double r99 = std::nan(""), w99 = std::nan("");
};

point point_of(int copies, const std::vector<run_figs>& runs);

// A run too short for the driver to time has no rate to draw: its
// workload a series still, which its charts say has no points.
bool timed(const run_figs& r) {
  return std::isfinite(r.ops) && std::isfinite(r.kib) && std::isfinite(r.p50) && std::isfinite(r.p99) &&
         std::isfinite(r.p999);
}

// The good runs of a file, by workload and devices in the order they
// first appear, then by copy count: the series they make, alike from a
// CSV and from JSON lines.
class run_table {
 public:
  // A run of workload `w` (asked_of's key, the devices) named by
  // `fields`; `r` its figures, or none where the driver could not time it,
  // which makes its series all the same, of no point.
  void add(const std::pair<std::string, std::string>& w, const std::vector<std::string>& fields,
           const run_figs* r) {
    if (runs_.find(w) == runs_.end()) {
      order_.push_back(w);
      fields_[w] = fields;
      runs_[w];
    } else if (fields_[w].back() != fields.back()) {
      // An earlier version's series of runs of several iters, as with
      // --seconds: named without them.
      fields_[w].back().clear();
    }
    if (r) runs_[w][r->copies].push_back(*r);
  }

  // False with `why` where there is none.
  bool made(std::vector<series>& out, std::string& why) {
    for (const key& w : order_) {
      series s;
      s.workload = w.first;
      s.devices = w.second;
      s.fields = fields_[w];
      std::vector<level> levels;
      for (const auto& [copies, rs] : runs_[w]) {
        s.pts.push_back(point_of(copies, rs));
        levels.push_back({copies, s.pts.back().ops});
      }
      s.sat = saturates(levels);
      out.push_back(std::move(s));
    }
    if (out.empty()) why = "no good runs in it";
    return !out.empty();
  }

 private:
  using key = std::pair<std::string, std::string>;
  std::vector<key> order_;
  std::map<key, std::map<int, std::vector<run_figs>>> runs_;
  std::map<key, std::vector<std::string>> fields_;
};

// A figure of a data block: gnuplot's NaN, which it leaves out, for none.
std::string datum(double v, int decimals) { return std::isfinite(v) ? fixed(v, decimals) : "NaN"; }

// The median of the values that are there; NaN for none.
double median_of(const std::vector<double>& v) {
  std::vector<double> f;
  for (const double x : v)
    if (std::isfinite(x)) f.push_back(x);
  return f.empty() ? std::nan("") : median(f);
}

// `v` to `decimals` places, without the zeros at its end.
std::string trimmed(double v, int decimals) {
  std::string t = fixed(v, decimals);
  if (t.find('.') == std::string::npos) return t;
  while (t.back() == '0') t.pop_back();
  if (t.back() == '.') t.pop_back();
  return t == "-0" ? "0" : t;
}

// A figure of the script's own code, exact enough for any axis.
std::string code_num(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", v);
  return b;
}

point point_of(int copies, const std::vector<run_figs>& runs) {
  point p;
  p.copies = copies;
  p.runs = static_cast<int>(runs.size());
  std::vector<double> ops, mib, p50, p99, p999, r99, w99;
  for (const run_figs& r : runs) {
    r99.push_back(r.r99);
    w99.push_back(r.w99);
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
  p.r99 = median_of(r99);
  p.w99 = median_of(w99);
  return p;
}

const point* sat_point(const series& s) {
  for (const point& p : s.pts)
    if (p.copies == s.sat.copies) return &p;
  return nullptr;
}

std::string label(const series& s) { return words(s.fields, s.devices); }

// What a title leaves free of the chart's width: gnuplot centres it over
// the plot, which the axis's labels move right of the image's middle.
constexpr int title_room = 100;

// The texts a script shows or names its charts by, which are the user's
// (a CSV's fields, the devices' names, the prefix): lines of a data block,
// which gnuplot reads as they are, never as commands, and the script's
// code takes them as $text[k]. A line never ends the block, as none begins
// with its end mark: each begins with a text of ours, or is an absolute
// path.
struct texts {
  std::vector<std::string> lines;
  int key_rows = 0;  // of the chart being made, where its key is a list under it
  std::string ref(const std::string& t, bool utf8 = true) {
    lines.push_back(shown(t, utf8));
    return "$text[" + std::to_string(lines.size()) + "]";
  }
  // A title that fits a chart `px` wide, its lines a text each, joined by
  // line breaks in the script's code. A line after the first may begin
  // with the user's text, so it begins with a blank of ours, which the
  // code leaves out.
  std::string title(const std::string& t, int px) {
    std::string code;
    for (const std::string& l : wrap(shown(t), px - title_room))
      code += code.empty() ? ref(l) : ".\"\\n\"." + ref(" " + l) + "[2:]";
    return code;
  }
};

// The longest key entry a chart `px` wide draws: gnuplot leaves out the
// whole key where its widest entry, as it reckons, does not fit.
std::size_t key_chars(int px) { return static_cast<std::size_t>((px - 100) / 7); }

// What a chart's key calls a line of series `s`: its own name when there
// are several.
std::string key(const std::string& what, const series& s, bool several) {
  return several ? fitted(shown(what + ": " + label(s)), key_chars(1000)) : what;
}

// An axis's range and ticks as gnuplot's commands: `name` x or y.
std::string axis_code(const char* name, const axis& a) {
  std::string t = "set " + std::string(name) + "range [" + code_num(a.lo) + ":" + code_num(a.hi) + "]\n"
                  "set " + name + "tics (";
  for (std::size_t i = 0; i < a.ticks.size(); ++i)
    t += (i ? ", " : "") + std::string("'") + a.ticks[i].text + "' " + code_num(a.ticks[i].at);
  return t + ")\n";
}

// The key above the plot, off the data, its entries side by side as they
// fit.
constexpr const char* key_off_data = "set key below center horizontal samplen 3 height 1.5\n";

// The key of several series, whose entries are long: a list under the
// plot, one a line, on a canvas made taller for it (placed, not fitted,
// so that gnuplot has no key to squeeze).
std::string key_list(int rows) {
  return "set key at screen 0.01,0.01 left bottom vertical maxcols 1 samplen 3\n"
         "set bmargin " + std::to_string(rows + 4) + "\n";
}
int key_height(int rows) { return 600 + 13 * rows; }

// A block's size in words: "4 KiB", "1 MiB", "512 bytes".
std::string size_text(std::uint64_t b) {
  return b % 1048576 == 0 ? std::to_string(b / 1048576) + " MiB"
         : b % 1024 == 0  ? std::to_string(b / 1024) + " KiB"
                          : std::to_string(b) + (b == 1 ? " byte" : " bytes");
}

// The bytes an operation moves, the same in every point of every series
// (the driver's KiB/s over its ops/s), to link an axis of MiB/s to the
// ops/s; 0 where they differ or cannot tell.
double bytes_per_op(const std::vector<series>& all) {
  double bytes = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      if (!(p.ops > 0)) continue;
      const double b = std::round(p.mib * 1048576 / p.ops);
      if (!(b >= 1) || (bytes > 0 && b != bytes)) return 0;
      bytes = b;
    }
  return bytes;
}

// Ops/s against copies, a line a series; the right axis the same in
// MiB/s where one block size holds for all.
std::string throughput(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1;
  std::vector<int> counts;
  double top = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      counts.push_back(p.copies);
      top = std::max(top, p.ops_hi);
    }
  if (counts.empty()) counts.push_back(1);  // no point: an axis still
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  std::string t =
      "set xlabel 'copies'\n"
      "set logscale x 2\n"
      "set xrange [" + fixed(counts.front() / 1.4, 3) + ":" + fixed(counts.back() * 1.4, 3) + "]\n"
      "set xtics (";
  for (std::size_t i = 0; i < counts.size(); ++i) t += (i ? ", " : "") + std::to_string(counts[i]);
  t += ")\n"
       "set ylabel 'ops/s'\n";
  const axis y = linear_axis(top);
  t += axis_code("y", y) + "set ytics nomirror\n";
  if (const double b = bytes_per_op(all); b > 0) {
    // The same range in MiB/s, with round ticks of its own.
    const double k = b / 1048576;
    std::string tics;
    for (const tick& x : linear_axis(y.hi * k).ticks)
      if (x.at <= y.hi * k * (1 + 1e-9)) tics += (tics.empty() ? "'" : ", '") + x.text + "' " + code_num(x.at);
    t += "set y2label 'MiB/s (" + size_text(static_cast<std::uint64_t>(b)) + " an operation)'\n"
         "set link y2 via y*" + code_num(k) + " inverse y/" + code_num(k) + "\n"
         "set y2tics (" + tics + ")\n";
  }
  if (several) {
    tx.key_rows = 0;
    for (const series& s : all) tx.key_rows += s.pts.empty() ? 0 : sat_point(s) ? 2 : 1;
  }
  t += std::string("set grid\n") + (several ? key_list(tx.key_rows) : key_off_data) + "plot ";
  std::string sep;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].pts.empty()) continue;
    const std::string d = "$s" + std::to_string(i + 1);
    const std::string lc = " linecolor " + std::to_string(i + 1);
    t += sep + d + " using 1:2:3:4 with yerrorlines" + lc + " pointtype 7 title " +
         tx.ref(key("ops/s", all[i], several)) + " noenhanced";
    sep = ", \\\n     ";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 1:2 with points" + lc +
           " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies", all[i], several)) +
           " noenhanced";
  }
  return t + (sep.empty() ? "NaN notitle\n" : "\n");
}

// The colour of the k-th line: gnuplot's own, the light yellow last.
int colour(std::size_t k) {
  static constexpr int order[] = {1, 2, 3, 6, 7, 4, 8, 5};
  return order[k % std::size(order)];
}

// Whether any point of `all` has the reads' and writes' p99 apart.
bool apart(const std::vector<series>& all) {
  for (const series& s : all)
    for (const point& p : s.pts)
      if (std::isfinite(p.r99) && std::isfinite(p.w99)) return true;
  return false;
}

std::string latency(const std::vector<series>& all, texts& tx) {
  const bool several = all.size() > 1, rw = apart(all);
  double top = 0, lo = HUGE_VAL, hi = 0;
  for (const series& s : all)
    for (const point& p : s.pts) {
      top = std::max(top, p.ops);
      for (const double v : {p.p50, p.p99, p.p999, rw ? p.r99 : NAN, rw ? p.w99 : NAN})
        if (std::isfinite(v) && v > 0) {
          lo = std::min(lo, v);
          hi = std::max(hi, v);
        }
    }
  if (!(hi > 0)) lo = hi = 1;
  struct line {
    const char* what;
    int col, dash;
  };
  std::vector<line> lines = {{"p50", 8, 1}, {"p99", 9, 1}, {"p99.9", 10, 1}};
  if (rw) lines.insert(lines.end(), {{"reads' p99", 11, 2}, {"writes' p99", 12, 3}});
  // A line of a series where it has a point: none for a series without
  // timed runs, none of the reads' or writes' p99 where it did not do both.
  const auto drawn = [&](const series& s, const line& l) {
    return std::any_of(s.pts.begin(), s.pts.end(), [&](const point& p) {
      return l.col == 11 ? std::isfinite(p.r99) : l.col == 12 ? std::isfinite(p.w99) : true;
    });
  };
  if (several) {
    tx.key_rows = 0;
    for (const series& s : all) {
      for (const line& l : lines) tx.key_rows += drawn(s, l) ? 1 : 0;
      tx.key_rows += sat_point(s) ? 1 : 0;
    }
  }
  std::string t = "set xlabel 'ops/s'\n" + axis_code("x", linear_axis(top)) +
                  "set ylabel 'latency'\n"
                  "set logscale y 10\n" +
                  axis_code("y", latency_axis(lo, hi)) + "set grid\n" +
                  (several ? key_list(tx.key_rows) : key_off_data) + "plot ";
  std::string sep;
  for (std::size_t i = 0; i < all.size(); ++i) {
    if (all[i].pts.empty()) continue;
    const std::string d = "$s" + std::to_string(i + 1);
    for (std::size_t k = 0; k < lines.size(); ++k) {
      if (!drawn(all[i], lines[k])) continue;
      t += sep + d + " using 2:" + std::to_string(lines[k].col) + " with linespoints linecolor " +
           std::to_string(colour(lines.size() * i + k)) + " dashtype " + std::to_string(lines[k].dash) +
           " pointtype 7 title " + tx.ref(key(lines[k].what, all[i], several)) + " noenhanced";
      sep = ", \\\n     ";
    }
    // Each count once, under its p50 point, where the lowest line leaves
    // room.
    t += sep + d + " using 2:8:(sprintf('%d', $1)) with labels offset 0,-1.2 notitle";
    if (const point* p = sat_point(all[i]))
      t += sep + "$sat" + std::to_string(i + 1) + " using 3:5 with points linecolor " +
           std::to_string(colour(lines.size() * i + 1)) + " pointtype 6 pointsize 3 linewidth 2 title " +
           tx.ref(key("saturates at " + std::to_string(p->copies) + " copies (p99)", all[i], several)) +
           " noenhanced";
  }
  return t + (sep.empty() ? "NaN notitle\n" : "\n");
}

}  // namespace

std::string shown(std::string_view s, bool utf8) {
  std::string t;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = utf8 ? rav::utf8_char(s.substr(i), cp) : 1;
    const bool ok = utf8 ? n > 0 && !rav::control(cp) : !control_byte(s[i]);
    n = std::max<std::size_t>(n, 1);
    t += ok ? std::string(s.substr(i, n)) : std::string("\xEF\xBF\xBD");
    i += n;
  }
  return t;
}

namespace {

// The width of a character in the charts' font (sans, 10), in pixels, as
// gnuplot's cairo terminals draw it or a little over: what a title must
// leave room for.
int glyph_px(std::uint32_t cp) {
  if (cp >= 0x80) return cp < 0x300 ? 8 : 13;  // Latin letters; beyond, room for the widest
  if (cp < 0x20) return 13;                     // none in a shown text
  const char c = static_cast<char>(cp);
  if (std::strchr(" ,.;:'|!/\\ilIj`", c)) return 4;
  if (std::strchr("rtf-()[]{}", c)) return 5;
  if (std::strchr("scz_\"*^", c)) return 7;
  if (std::strchr("mW%@", c)) return 13;
  if (std::strchr("wM", c)) return 12;
  if (c >= 'A' && c <= 'Z') return 10;
  return 8;
}

}  // namespace

std::vector<std::string> wrap(std::string_view s, int px) {
  std::vector<std::string> lines;
  std::string cur;
  int w = 0;
  // Where `cur` may be broken: after its blank, slash or comma there, and
  // the width up to it.
  std::size_t cut = 0;
  int cut_w = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = std::max<std::size_t>(rav::utf8_char(s.substr(i), cp), 1);
    const std::string ch(s.substr(i, n));
    i += n;
    const int g = glyph_px(cp);
    if (w + g > px && !cur.empty() && !(ch == " ")) {
      std::string rest;
      if (cut > 0) {
        rest = cur.substr(cut);
        cur.resize(cut);
        w -= cut_w;
      } else {
        w = 0;
      }
      lines.push_back(std::move(cur));
      cur = std::move(rest);
      cut = 0;
      cut_w = 0;
    }
    cur += ch;
    w += g;
    if (ch == " " || ch == "/" || ch == ",") {
      cut = cur.size();
      cut_w = w;
    }
  }
  if (!cur.empty() || lines.empty()) lines.push_back(std::move(cur));
  if (lines.size() > 6) lines.erase(lines.begin() + 2, lines.end() - 3), lines.insert(lines.begin() + 2, "\u2026");
  return lines;
}

std::string fitted(std::string_view s, std::size_t chars) {
  // Where each character begins, and its width as gnuplot reckons it: two
  // for one of three bytes or more in UTF-8.
  std::vector<std::size_t> at, wide;
  std::size_t all = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = std::max<std::size_t>(rav::utf8_char(s.substr(i), cp), 1);
    at.push_back(i);
    wide.push_back(n >= 3 ? 2 : 1);
    all += wide.back();
    i += n;
  }
  constexpr std::size_t ellipsis = 2;  // "…", as wide
  if (all <= chars || chars <= ellipsis) return std::string(s);
  // The first `k` characters within `room`.
  const auto within = [&](std::size_t room) {
    std::size_t k = 0, w = 0;
    while (k < at.size() && w + wide[k] <= room) w += wide[k++];
    return k;
  };
  const std::size_t on = s.find(" on ");
  const std::size_t head =
      on == std::string_view::npos ? 0 : static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), on + 4) - at.begin());
  std::size_t head_w = 0;
  for (std::size_t k = 0; k < head; ++k) head_w += wide[k];
  // Too little room after the workload for a device's last parts: the
  // text's beginning alone.
  if (head == 0 || head_w + ellipsis + 10 > chars) return std::string(s.substr(0, at[within(chars - ellipsis)])) + "\u2026";
  std::size_t k = at.size(), w = 0;
  while (k > head && w + wide[k - 1] <= chars - head_w - ellipsis) w += wide[--k];
  std::size_t from = at[k];
  const std::size_t slash = s.find('/', from);
  if (slash != std::string_view::npos && slash + 1 < s.size()) from = slash;
  return std::string(s.substr(0, at[head])) + "\u2026" + std::string(s.substr(from));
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

std::string words(const std::vector<std::string>& f, const std::string& devices) {
  std::uint64_t v[rav::workload_fields] = {};
  bool plain = f.size() == rav::workload_fields;
  for (std::size_t i = 0; plain && i < f.size(); ++i)
    plain = (i == rav::workload_fields - 1 && f[i].empty()) ||
            rav::plain_number(f[i].c_str(), UINT64_MAX, v[i]);
  plain = plain && v[0] <= 100 && v[1] <= 100 && v[2] >= 1 && v[3] < v[4];
  if (!plain) {
    std::string s;
    for (const std::string& x : f)
      if (!x.empty()) s += (s.empty() ? "" : " ") + x;
    return s + " on " + devices;
  }
  const auto n = [](std::uint64_t x) { return std::to_string(x); };
  const std::uint64_t b = v[2];
  const std::string size = size_text(b);
  std::string s = n(v[0]) + "% reads, " + n(v[1]) + "% random, " + size + " blocks, blocks " + n(v[3]) + "-" +
                  n(v[4] - 1);
  if (!f[6].empty()) s += ", " + n(v[6]) + (v[6] == 1 ? " op" : " ops") + " per copy";
  return s + ", on " + devices;
}

std::string si(double v) {
  static const char* const units[] = {"", "k", "M", "G", "T"};
  std::size_t u = 0;
  while (std::fabs(v) >= 1000 && u + 1 < std::size(units)) {
    v /= 1000;
    ++u;
  }
  return trimmed(v, 3) + units[u];
}

axis linear_axis(double max) {
  if (!std::isfinite(max) || !(max > 0)) max = 1;
  const double raw = max / 5, mag = std::pow(10, std::floor(std::log10(raw)));
  double step = 10 * mag;
  for (const double m : {1.0, 2.0, 2.5, 5.0})
    if (m * mag >= raw) {
      step = m * mag;
      break;
    }
  // A little room above the highest point.
  const int n = static_cast<int>(std::ceil(max * 1.05 / step));
  axis a;
  a.hi = n * step;
  for (int k = 0; k <= n; ++k) a.ticks.push_back({k * step, si(k * step)});
  return a;
}

std::string latency_text(double ms) {
  const auto g = [](double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%g", v);
    return std::string(b);
  };
  if (ms >= 1000) return g(ms / 1000) + " s";
  if (ms >= 1) return g(ms) + " ms";
  if (ms >= 0.001) return g(ms * 1000) + " \u00b5s";
  return g(ms * 1e6) + " ns";
}

axis latency_axis(double lo, double hi) {
  if (!(lo > 0) || !std::isfinite(lo)) lo = 1e-3;
  if (!(hi >= lo) || !std::isfinite(hi)) hi = lo;
  // Room below the lowest point for the labels under it, and above the
  // highest.
  lo /= 1.5;
  hi *= 1.5;
  const bool wide = std::log10(hi / lo) > 3;
  std::vector<double> steps = wide ? std::vector<double>{1} : std::vector<double>{1, 2, 5};
  // The 1-2-5 values from the one at or below `lo` to the one at or above
  // `hi`.
  std::vector<double> at;
  for (int e = static_cast<int>(std::floor(std::log10(lo))) - 1; e <= static_cast<int>(std::ceil(std::log10(hi))); ++e)
    for (const double m : steps) at.push_back(m * std::pow(10, e));
  axis a;
  a.lo = at.front();
  a.hi = at.back();
  for (const double x : at) {
    if (x <= lo * (1 + 1e-9)) a.lo = x;
    if (x >= hi * (1 - 1e-9)) {
      a.hi = x;
      break;
    }
  }
  for (const double x : at)
    if (x >= a.lo * (1 - 1e-9) && x <= a.hi * (1 + 1e-9)) a.ticks.push_back({x, latency_text(x)});
  return a;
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
  std::size_t opt[std::size(optional)];
  for (std::size_t k = 0; k < std::size(optional); ++k)
    opt[k] = static_cast<std::size_t>(std::find(head.begin(), head.end(), col_name(optional[k])) - head.begin());
  const bool told = opt[2] < head.size() && opt[3] < head.size();
  // An earlier version wrote the checked runs' six columns after the
  // others whatever the header above them said: its rows may be of either
  // width.
  const std::size_t plain = static_cast<std::size_t>(csv_col::verify_checked),
                    checked = static_cast<std::size_t>(csv_col::given_iters);
  run_table runs;
  int line = 1;
  while (csv_record(text, pos, f, ok)) {
    ++line;
    if (f.size() == 1 && f[0].empty()) continue;  // a blank line
    if (f == head) continue;                      // a file appended to by another version
    const bool fits = f.size() == head.size() || (!told && (f.size() == plain || f.size() == checked) &&
                                                  head.size() >= plain && head.size() <= checked);
    if (!ok || !fits) {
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
    std::vector<std::string> wf;
    for (std::size_t k = 0; k < rav::workload_fields; ++k) wf.push_back(f[at[k]]);
    const asked a = asked_of(wf, told, told ? f[opt[2]] : "", told ? f[opt[3]] : "");
    const std::pair<std::string, std::string> id{a.key, field(csv_col::devices)};
    run_figs r;
    const double copies = number(field(csv_col::copies));
    r.ops = number(field(csv_col::ops_per_sec));
    r.kib = number(field(csv_col::kib_per_sec));
    r.p50 = number(field(csv_col::lat_p50_ms));
    r.p99 = number(field(csv_col::lat_p99_ms));
    r.p999 = number(field(csv_col::lat_p999_ms));
    // A direction the run did not do has empty fields: NaN.
    if (opt[0] < f.size() && opt[1] < f.size()) {
      r.r99 = number(f[opt[0]]);
      r.w99 = number(f[opt[1]]);
    }
    if (!(copies >= 1 && copies <= 1e6 && copies == std::floor(copies))) {
      why = "line " + std::to_string(line) + " has no copy count";
      return false;
    }
    r.copies = static_cast<int>(copies);
    runs.add(id, a.fields, timed(r) ? &r : nullptr);
  }
  return runs.made(out, why);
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
              fixed(p.p999, 6) + " " + datum(p.r99, 6) + " " + datum(p.w99, 6) + "\n";
    data += "EOD\n";
    if (const point* p = sat_point(all[i]))
      data += "$sat" + n + " << EOD\n" + std::to_string(p->copies) + " " + fixed(p->ops, 3) + " " +
              fixed(p->ops, 3) + " " + fixed(p->mib, 6) + " " + fixed(p->p99, 6) + "\nEOD\n";
  }
  std::vector<int> counts;
  for (const series& s : all)
    for (const point& p : s.pts) counts.push_back(p.copies);
  std::sort(counts.begin(), counts.end());
  counts.erase(std::unique(counts.begin(), counts.end()), counts.end());
  const std::string title =
      (all.size() == 1 ? label(all[0]) : std::to_string(all.size()) + " workloads") +
      (counts.empty()       ? ", no run long enough for the driver to time"
       : counts.size() == 1 ? ", one copy count"
                            : "");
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
    tx.key_rows = 0;
    const std::string body = c.body(all, tx);
    const std::string size = "1000," + std::to_string(tx.key_rows ? key_height(tx.key_rows) : 600);
    for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
      code += "\nreset\n"
              "set terminal " + std::string(term) + " size " + size + " noenhanced font 'sans,10'\n"
              "set encoding utf8\n"
              "set output " + out + "\n"
              "set title " + head + " noenhanced\n" +
              body + "unset output\n";
  }
  std::string t = "# ravelor-sweep's charts. Texts: the titles, keys and files' names.\n"
                  "# Data: copies, ops/s (median, lowest, highest), MiB/s (likewise),\n"
                  "# p50, p99 and p99.9 latency in ms (medians of the runs), the reads'\n"
                  "# and the writes' p99 (NaN where the runs did not do both).\n"
                  "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

namespace {

// One run of a sweep's JSON lines, as far as every chart of them reads
// it: the workload the user gave (asked_of's key) and the devices joined
// by blanks, its seven values as named, the iters it did, its copies,
// whether it was good.
struct json_run {
  const rec::json::value* v = nullptr;
  std::string workload, devices, iters;
  std::vector<std::string> fields;
  int copies = 0;
  bool ok = false;
};

// Calls `each(run, at, why)` for every run of `text` (`at` names its
// line), until it returns false; false with `why` if a line is no run.
template <class F>
bool each_run(std::string_view text, F each, std::string& why) {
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
    json_run t;
    t.v = &v;
    for (std::size_t i = 0; i < args->items.size(); ++i) {
      const rec::json::value& a = args->items[i];
      if (a.t != type::string) {
        why = at + " is not a run of the sweep";
        return false;
      }
      if (i < rav::workload_fields) {
        t.fields.push_back(a.text);
        if (i == rav::workload_fields - 1) t.iters = a.text;
        continue;
      }
      t.devices += (i == rav::workload_fields ? "" : " ") + a.text;
    }
    // What the user asked, where the line says.
    const rec::json::value* given = v.get("given");
    const rec::json::value* gi = given ? given->get("iters") : nullptr;
    const rec::json::value* gs = given ? given->get("seconds") : nullptr;
    std::int64_t g = 0;
    const bool told = gi && gi->as_i64(g) && gs && (gs->t == type::null || gs->as_i64(g));
    const asked a = asked_of(t.fields, told, told ? gi->text : "", told && gs->t != type::null ? gs->text : "");
    t.workload = a.key;
    t.fields = a.fields;
    t.copies = static_cast<int>(c);
    t.ok = status->text == "ok";
    if (!each(t, at, why)) return false;
  }
  return true;
}

// `out` by workload in the order they first appear, then by copy count.
template <class T>
void by_workload(std::vector<T>& out) {
  std::vector<std::pair<std::string, std::string>> order;
  for (const T& t : out)
    if (std::find(order.begin(), order.end(), std::pair{t.workload, t.devices}) == order.end())
      order.emplace_back(t.workload, t.devices);
  std::stable_sort(out.begin(), out.end(), [&](const T& a, const T& b) {
    const auto ia = std::find(order.begin(), order.end(), std::pair{a.workload, a.devices});
    const auto ib = std::find(order.begin(), order.end(), std::pair{b.workload, b.devices});
    return ia != ib ? ia < ib : a.copies < b.copies;
  });
}

}  // namespace

bool read_json_lines(std::string_view text, std::vector<time_line>& out, std::string& why) {
  out.clear();
  using type = rec::json::value::type;
  const bool read = each_run(text, [&](const json_run& r, const std::string& at, std::string& w) {
    time_line t;
    t.workload = r.workload;
    t.devices = r.devices;
    t.fields = r.fields;
    t.iters = r.iters;
    t.copies = r.copies;
    const rec::json::value* se = r.v->get("series");
    if (!r.ok || !se || se->t == type::null) return true;
    const rec::json::value* slot = se->get("slot_ms");
    const rec::json::value* whole = se->get("whole");
    const rec::json::value* ops = se->get("ops_per_sec");
    std::uint64_t k = 0;
    if (!slot || !slot->as_double(t.slot_s) || !(t.slot_s > 0) || !whole || !whole->as_u64(k) || !ops ||
        ops->t != type::array || k > ops->items.size()) {
      w = at + " has no series of the sweep";
      return false;
    }
    t.slot_s /= 1000;
    for (std::size_t i = 0; i < k; ++i) {
      double v = 0;
      if (!ops->items[i].as_double(v)) v = std::nan("");
      t.ops.push_back(v);
    }
    const bool seen = std::any_of(out.begin(), out.end(), [&](const time_line& o) {
      return o.workload == t.workload && o.devices == t.devices && o.copies == t.copies;
    });
    if (!seen) out.push_back(std::move(t));
    return true;
  }, why);
  if (!read) return false;
  by_workload(out);
  return true;
}

bool read_distributions(std::string_view text, std::vector<distribution>& out, std::string& why) {
  out.clear();
  const bool read = each_run(text, [&](const json_run& r, const std::string& at, std::string& w) {
    if (!r.ok) return true;
    rec::direction rd, wr;
    std::string e;
    if (!rec::read_direction(r.v->get("read"), rd, e) || !rec::read_direction(r.v->get("write"), wr, e)) {
      w = at + " has no histograms of the sweep: " + e;
      return false;
    }
    auto it = std::find_if(out.begin(), out.end(), [&](const distribution& d) {
      return d.workload == r.workload && d.devices == r.devices && d.copies == r.copies;
    });
    if (it == out.end()) {
      out.emplace_back();
      it = out.end() - 1;
      it->workload = r.workload;
      it->devices = r.devices;
      it->fields = r.fields;
      it->copies = r.copies;
    }
    it->read.merge(rd.lat);
    it->write.merge(wr.lat);
    it->all.merge(rd.lat);
    it->all.merge(wr.lat);
    return true;
  }, why);
  if (!read) return false;
  by_workload(out);
  return true;
}

bool read_json_series(std::string_view text, std::vector<series>& out, std::string& why) {
  out.clear();
  run_table runs;
  const bool read = each_run(text, [&](const json_run& r, const std::string& at, std::string& w) {
    if (!r.ok) return true;
    // The figures of the CSV's row, as they are there: the driver's, the
    // latencies', each direction's p99 from its histogram.
    const auto figure = [&](const char* object, const char* name) {
      const rec::json::value* o = r.v->get(object);
      const rec::json::value* v = o ? o->get(name) : nullptr;
      double d = std::nan("");
      return v && v->as_double(d) ? d : std::nan("");
    };
    run_figs f;
    f.copies = r.copies;
    f.ops = figure("driver", "ops_per_sec");
    f.kib = figure("driver", "kib_per_sec");
    f.p50 = figure("latency_ms", "p50");
    f.p99 = figure("latency_ms", "p99");
    f.p999 = figure("latency_ms", "p999");
    rec::direction rd, wr;
    std::string e;
    if (!rec::read_direction(r.v->get("read"), rd, e) || !rec::read_direction(r.v->get("write"), wr, e)) {
      w = at + " has no histograms of the sweep: " + e;
      return false;
    }
    if (rd.lat.n > 0) f.r99 = static_cast<double>(rec::percentiles_of(rd.lat).p99) / 1e6;
    if (wr.lat.n > 0) f.w99 = static_cast<double>(rec::percentiles_of(wr.lat).p99) / 1e6;
    runs.add({r.workload, r.devices}, r.fields, timed(f) ? &f : nullptr);
    return true;
  }, why);
  return read && runs.made(out, why);
}

std::string time_script(const std::vector<time_line>& lines, const std::string& prefix) {
  bool several = false, iters = false;
  for (const time_line& t : lines) {
    several = several || t.workload != lines.front().workload || t.devices != lines.front().devices;
    iters = iters || t.iters != lines.front().iters;
  }
  texts tx;
  std::string data;
  std::string plot;
  // A run shorter than one slot has no whole bin: no line, but a word in
  // the title, and the axes drawn whatever is left.
  std::size_t drawn = 0, longest = 0;
  double right = 0, top = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const time_line& t = lines[i];
    const bool any = std::any_of(t.ops.begin(), t.ops.end(), [](double v) { return std::isfinite(v); });
    if (!any) continue;
    ++drawn;
    longest = std::max(longest, t.ops.size());
    right = std::max(right, static_cast<double>(t.ops.size()) * t.slot_s);
    const std::string d = "$t" + std::to_string(i + 1);
    // Each bin's rate at its middle.
    data += d + " << EOD\n";
    for (std::size_t k = 0; k < t.ops.size(); ++k) {
      data += fixed((static_cast<double>(k) + 0.5) * t.slot_s, 6) + " " +
              (std::isfinite(t.ops[k]) ? fixed(t.ops[k], 3) : std::string("NaN")) + "\n";
      if (std::isfinite(t.ops[k])) top = std::max(top, t.ops[k]);
    }
    data += "EOD\n";
    // The iters said where they differ, as with --seconds.
    const std::string name = std::to_string(t.copies) + (t.copies == 1 ? " copy" : " copies");
    const std::string key = several ? fitted(shown(name + ": " + words(t.fields, t.devices)), key_chars(1000))
                            : iters ? name + ", " + t.iters + " iters"
                                    : name;
    plot += std::string(plot.empty() ? "plot " : ", \\\n     ") + d + " using 1:2 with linespoints linecolor " +
            std::to_string(i + 1) + " pointtype 7 pointsize 0.5 title " + tx.ref(key) + " noenhanced";
  }
  const std::string slot = lines.empty() ? "" : " (" + trimmed(lines[0].slot_s * 1000, 3) + " ms)";
  const std::string note =
      lines.empty()                ? ""
      : drawn == 0                 ? ", no run a whole time slot long" + slot
      : drawn < lines.size()       ? ", " + std::to_string(lines.size() - drawn) + " of " +
                                   std::to_string(lines.size()) + " runs left out: shorter than a time slot" + slot
      : longest == 1               ? ", one time slot" + slot + " a run"
                                   : "";
  std::vector<std::string> f = lines.empty() ? std::vector<std::string>() : lines[0].fields;
  if (iters && !f.empty()) f.back().clear();
  const std::string title =
      "ravelor-sweep throughput over time: " +
      (lines.empty() ? std::string("no runs") : several ? "several workloads" : words(f, lines[0].devices)) + note;
  const std::string head = tx.title(title, 1000);
  const std::string png = tx.ref(prefix + "-time.png", false);
  const std::string svg = tx.ref(prefix + "-time.svg", false);
  // The axes from the data, never of zero width: one slot at least.
  const axis x = linear_axis(right > 0 ? right : lines.empty() ? 1 : lines[0].slot_s);
  const axis y = linear_axis(top);
  std::string code;
  const int rows = several ? static_cast<int>(drawn) : 0;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}})
    code += "\nreset\n"
            "set terminal " + std::string(term) + " size 1000," + std::to_string(rows ? key_height(rows) : 600) +
            " noenhanced font 'sans,10'\n"
            "set encoding utf8\n"
            "set output " + out + "\n"
            "set title " + head + " noenhanced\n"
            "set xlabel 'seconds from the first begin'\n" +
            axis_code("x", x) +
            "set ylabel 'ops/s'\n" +
            axis_code("y", y) +
            "set grid\n" +
            (several ? key_list(rows) : key_off_data) +
            (plot.empty() ? std::string("plot NaN notitle\n") : plot + "\n") + "unset output\n";
  std::string t = "# ravelor-sweep's time chart. Texts: the title, keys and files' names.\n"
                  "# Data: seconds (a bin's middle), ops/s of all copies in that bin.\n"
                  "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

std::string distribution_script(const std::vector<distribution>& all, const std::string& prefix) {
  bool several = false, iters = false, apart = false;
  for (const distribution& d : all) {
    several = several || d.workload != all.front().workload || d.devices != all.front().devices;
    iters = iters || d.fields != all.front().fields;
    apart = apart || (d.read.n > 0 && d.write.n > 0);
  }
  struct panel {
    const char* name;
    rec::hist distribution::*h;
  };
  std::vector<panel> panels = {{"reads and writes", &distribution::all}};
  if (apart) panels.insert(panels.end(), {{"reads", &distribution::read}, {"writes", &distribution::write}});
  texts tx;
  // Each bucket a point at the share of the operations below it, on the
  // nines axis (x = log10 of 1 / (1 - share)), and its value (kept within
  // the exact min and max, as the percentiles are): a step up from each
  // point to the next, the last at the largest latency.
  std::string data;
  double nines = 2, lo = HUGE_VAL, hi = 0;
  for (std::size_t i = 0; i < all.size(); ++i)
    for (std::size_t k = 0; k < panels.size(); ++k) {
      const rec::hist& h = all[i].*panels[k].h;
      data += "$d" + std::to_string(i + 1) + "_" + std::to_string(k + 1) + " << EOD\n";
      std::uint64_t below = 0;
      for (int b = 0; b < rec::nbuckets && h.n > 0; ++b) {
        const std::uint64_t c = h.counts[static_cast<std::size_t>(b)];
        if (c == 0) continue;
        const std::uint64_t v = std::min(std::max(rec::value_of(b), h.min), h.max);
        const double x = std::log10(static_cast<double>(h.n) / static_cast<double>(h.n - below));
        data += fixed(x, 6) + " " + fixed(static_cast<double>(v) / 1e6, 6) + "\n";
        below += c;
      }
      // The last operation's own place, 1 - 1/n, so that a line of one
      // bucket is seen too.
      if (h.n > 0) {
        const double x = std::log10(static_cast<double>(h.n));
        data += fixed(x, 6) + " " + fixed(static_cast<double>(h.max) / 1e6, 6) + "\n";
        nines = std::max(nines, x);
      }
      data += "EOD\n";
      if (h.n > 0) {
        lo = std::min(lo, static_cast<double>(h.min) / 1e6);
        hi = std::max(hi, static_cast<double>(h.max) / 1e6);
      }
    }
  // The nines axis: 0, 50, 90, 99, 99.9 ... to past the last point.
  axis x;
  x.hi = std::ceil(nines - 1e-9);
  if (x.hi - nines < 0.1) x.hi += 0.5;
  x.ticks = {{std::log10(2.0), "50"}};
  for (int k = 1; k <= static_cast<int>(x.hi); ++k)
    x.ticks.push_back({static_cast<double>(k), k == 1 ? "90" : "99" + (k > 2 ? "." + std::string(static_cast<std::size_t>(k - 2), '9') : "")});
  const int rows = several ? static_cast<int>(all.size()) : 0;
  std::string common = "set xlabel 'percentile'\n" + axis_code("x", x) +
                       "set ylabel 'latency'\n"
                       "set logscale y 10\n" +
                       axis_code("y", latency_axis(lo, hi)) + "set grid\n" +
                       (several ? key_list(rows) : key_off_data);
  std::vector<std::string> plots;
  for (std::size_t k = 0; k < panels.size(); ++k) {
    std::string t;
    for (std::size_t i = 0; i < all.size(); ++i) {
      if ((all[i].*panels[k].h).n == 0) continue;
      const distribution& d = all[i];
      const std::string name = std::to_string(d.copies) + (d.copies == 1 ? " copy" : " copies");
      t += std::string(t.empty() ? "plot " : ", \\\n     ") + "$d" + std::to_string(i + 1) + "_" +
           std::to_string(k + 1) + " using 1:2 with steps linecolor " + std::to_string(i + 1) +
           " linewidth 1.5 title " +
           tx.ref(several ? fitted(shown(name + ": " + words(d.fields, d.devices)), key_chars(apart ? 1500 : 1000))
                          : name) +
           " noenhanced";
    }
    plots.push_back(t.empty() ? "plot NaN notitle\n" : t + "\n");
  }
  std::vector<std::string> f = all.empty() ? std::vector<std::string>() : all.front().fields;
  if (iters && !f.empty()) f.back().clear();
  const std::string title =
      "ravelor-sweep latency distribution: " +
      (all.empty() ? std::string("no runs") : several ? "several workloads" : words(f, all.front().devices));
  const std::string head = tx.title(title, apart ? 1500 : 1000);
  const std::string png = tx.ref(prefix + "-distribution.png", false);
  const std::string svg = tx.ref(prefix + "-distribution.svg", false);
  const std::string size = (apart ? "1500," : "1000,") + std::to_string(rows ? key_height(rows) : 600);
  std::string code;
  for (const auto& [term, out] : {std::pair{"pngcairo", png}, std::pair{"svg", svg}}) {
    code += "\nreset\n"
            "set terminal " + std::string(term) + " size " + size + " noenhanced font 'sans,10'\n"
            "set encoding utf8\n"
            "set output " + out + "\n";
    if (apart) {
      code += "set multiplot layout 1," + std::to_string(panels.size()) + " title " + head + " noenhanced\n";
      for (std::size_t k = 0; k < panels.size(); ++k)
        code += "set title '" + std::string(panels[k].name) + "'\n" + common + plots[k];
      code += "unset multiplot\n";
    } else {
      code += "set title " + head + " noenhanced\n" + common + plots[0];
    }
    code += "unset output\n";
  }
  std::string t = "# ravelor-sweep's latency distribution. Texts: the title, keys and files' names.\n"
                  "# Data: nines (log10 of 1 / the share of operations at or above), latency in ms.\n"
                  "$text << EOD\n";
  for (const std::string& l : tx.lines) t += l + "\n";
  return t + "EOD\n" + data + code;
}

bool draw_json(const std::string& gnuplot, std::string_view text, const std::string& prefix, bool& none,
               std::string& why) {
  none = false;
  std::vector<time_line> lines;
  std::vector<distribution> d;
  if (!read_json_lines(text, lines, why) || !read_distributions(text, d, why)) return false;
  if (lines.empty() && d.empty()) {
    none = true;
    why = "no good runs in it";
    return false;
  }
  const std::string abs = plat::absolute(prefix);
  return (lines.empty() || run_script(gnuplot, time_script(lines, abs), why)) &&
         (d.empty() || run_script(gnuplot, distribution_script(d, abs), why));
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
  const plat::outcome o = plat::run(gnuplot, {file}, plat::temp_dir(), {{"GNUTERM", "svg"}});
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

bool read_input(const std::string& file, std::size_t longest, std::string& text, std::string& why) {
  text.clear();
  std::size_t line = 1, len = 0;
  bool over = false;
  std::string kind, err;
  const bool read = plat::read_regular(file, [&](std::string_view piece) {
    for (const char c : piece) {
      len = c == '\n' ? 0 : len + 1;
      line += c == '\n' ? 1 : 0;
      if (len > longest) {
        over = true;
        return false;
      }
    }
    text.append(piece);
    return true;
  }, kind, err);
  if (over) {
    why = file + ": line " + std::to_string(line) + " is longer than " + size_text(longest) +
          ", which no line of a sweep is";
  } else if (!kind.empty()) {
    why = file + " is not a regular file (" + kind + "): plot reads the CSV or JSON lines of a sweep";
  } else if (!read) {
    why = "cannot read " + file + ": " + err;
  }
  return read && !over;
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
    say("usage: " + std::string(program()) + " plot FILE.csv|FILE.jsonl --plot PREFIX");
    return 2;
  }
  const std::string odd = bad_prefix(prefix);
  if (!odd.empty()) {
    say(odd);
    return 2;
  }
  const std::string gnuplot = find_gnuplot();
  if (gnuplot.empty()) {
    say(no_gnuplot());
    return 2;
  }
  std::string text, why;
  if (!read_input(file, longest_line, text, why)) {
    say(why);
    return 2;
  }
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first != std::string::npos && text[first] == '{') {
    std::vector<time_line> lines;
    std::vector<distribution> d;
    if (!read_json_lines(text, lines, why) || !read_distributions(text, d, why) ||
        (lines.empty() && d.empty() && !(why = "no good runs in it").empty())) {
      say(file + ": " + why);
      return 2;
    }
    std::vector<series> s;
    if (!read_json_series(text, s, why)) {
      say(file + ": " + why);
      return 2;
    }
    bool none = false;
    if (!draw(gnuplot, s, prefix, why) || !draw_json(gnuplot, text, prefix, none, why)) {
      say("cannot draw the charts: " + why);
      return 1;
    }
    return 0;
  }
  std::vector<series> s;
  if (!read_csv(text, s, why)) {
    say(file + ": " + why);
    return 2;
  }
  if (!draw(gnuplot, s, prefix, why)) {
    say("cannot draw the charts: " + why);
    return 1;
  }
  return 0;
}

}  // namespace sweep
