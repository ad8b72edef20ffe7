#include "sweep/plot.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <map>

#include "common/workload.h"
#include "record/json.h"
#include "record/merge.h"
#include "sweep/csv.h"
#include "sweep/tally.h"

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

// The median of the values that are there; NaN for none.
double median_of(const std::vector<double>& v) {
  std::vector<double> f;
  for (const double x : v)
    if (std::isfinite(x)) f.push_back(x);
  return f.empty() ? std::nan("") : median(f);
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

}  // namespace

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
bool read_charts(std::string_view text, chart_data& out, std::string& why) {
  out = {};
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos || text[first] != '{') return read_csv(text, out.counts, why);
  if (!read_json_lines(text, out.times, why) || !read_distributions(text, out.latencies, why)) return false;
  if (out.times.empty() && out.latencies.empty()) {
    why = "no good runs in it";
    return false;
  }
  return read_json_series(text, out.counts, why);
}

}  // namespace sweep
