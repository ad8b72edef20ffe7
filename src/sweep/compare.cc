/*
 * Turns rows into runs, groups each side's good runs by key and sets every side after the first
 * against the first. against_of does this for one other side: it groups, orders, pairs, takes a
 * ratio for each figure, lists the keys without a partner and then gathers the mismatches. Ratios
 * are worked out on logarithms, where a ratio is a difference of means, and their intervals need a
 * t quantile, found by bisection over the incomplete beta function. Groups only point at runs, so
 * the vectors of runs must stay unchanged while a comparison is made.
 */
#include "sweep/compare.h"

#include <algorithm>
#include <cstdint>
#include <set>

#include "common/workload.h"
#include "record/json.h"
#include "sweep/words.h"

namespace sweep {

namespace {

// The regularized incomplete beta function I_x(a, b), by its continued
// fraction (modified Lentz), on the side of x where it converges fast.
double beta_cf(double a, double b, double x) {
  // Takes the place of a denominator that comes out as zero or nearly so, which keeps the
  // divisions below finite.
  constexpr double tiny = 1e-300;
  double c = 1, d = 1 - (a + b) * x / (a + 1);
  d = 1 / (std::fabs(d) < tiny ? tiny : d);
  double h = d;
  for (int m = 1; m <= 500; ++m) {
    const double mm = m;
    // Each round applies the fraction's even coefficient and then its odd one; the order matters,
    // as d and c carry over from one to the next.
    for (const double num : {mm * (b - mm) * x / ((a + 2 * mm - 1) * (a + 2 * mm)),
                             -(a + mm) * (a + b + mm) * x / ((a + 2 * mm) * (a + 2 * mm + 1))}) {
      d = 1 + num * d;
      d = 1 / (std::fabs(d) < tiny ? tiny : d);
      c = 1 + num / c;
      c = std::fabs(c) < tiny ? tiny : c;
      h *= d * c;
    }
    // d * c is the last factor put into h; once it is 1 to within 1e-15, further terms no longer
    // change the result.
    if (std::fabs(d * c - 1) < 1e-15) break;
  }
  return h;
}

double inc_beta(double a, double b, double x) {
  if (x <= 0) return 0;
  if (x >= 1) return 1;
  // Taken through logarithms, since the gamma functions themselves overflow for large a and b;
  // log1p keeps the digits of a small x.
  const double front = std::exp(std::lgamma(a + b) - std::lgamma(a) - std::lgamma(b) + a * std::log(x) +
                                b * std::log1p(-x));
  // The other side uses I_x(a, b) = 1 - I_(1-x)(b, a), for which `front` is the same. With a = 5
  // and b = 0.5 the switch is at x = 6 / 7.5 = 0.8.
  return x < (a + 1) / (a + b + 2) ? front * beta_cf(a, b, x) / a : 1 - front * beta_cf(b, a, 1 - x) / b;
}

// Student's t distribution's share below `t`.
double t_cdf(double t, double df) {
  // The beta function gives both tails together, hence the half. At t = 0 its x is 1 and the tail
  // 0.5, so the two branches below meet.
  const double tail = 0.5 * inc_beta(df / 2, 0.5, df / (df + t * t));
  return t >= 0 ? 1 - tail : tail;
}

double mean_of(const std::vector<double>& v) {
  double s = 0;
  for (const double x : v) s += x;
  return s / static_cast<double>(v.size());
}

double variance_of(const std::vector<double>& v, double m) {
  double s = 0;
  for (const double x : v) s += (x - m) * (x - m);
  // Divides by n - 1, so it needs two values at least; ratio_of returns before this with fewer.
  return s / static_cast<double>(v.size() - 1);
}

std::vector<double> logs_of(const std::vector<double>& v) {
  std::vector<double> out;
  // Also drops the NaN of a run without latencies. A ratio's run counts are taken after this, so
  // they can be smaller than the pair's.
  for (const double x : v)
    if (std::isfinite(x) && x > 0) out.push_back(std::log(x));
  return out;
}

// One side's good runs of a key.
struct group {
  pair_key key;
  // Borrowed from the vector given to groups_of, which must outlive the group.
  std::vector<const run*> runs;
};

// A side's good runs by key in the order the keys first appear; its
// failed ones counted.
std::vector<group> groups_of(const std::vector<run>& runs, std::size_t& failed) {
  std::vector<group> out;
  failed = 0;
  for (const run& r : runs) {
    // A good run without a key counts as failed too, as it cannot be paired.
    if (!r.ok || !r.keyed) {
      ++failed;
      continue;
    }
    auto it = std::find_if(out.begin(), out.end(), [&](const group& g) { return g.key == r.key; });
    if (it == out.end()) {
      out.push_back({r.key, {}});
      // push_back may move the elements, so the iterator is taken anew.
      it = out.end() - 1;
    }
    it->runs.push_back(&r);
  }
  return out;
}

// The workload without the copies: the order of A's workloads.
bool same_workload(const pair_key& a, const pair_key& b) {
  // With the copies made equal, operator== compares only what is left of the key.
  pair_key x = a;
  x.copies = b.copies;
  return x == b;
}

// `groups` by workload in the order each first appears, then by copies.
void in_order(std::vector<group>& groups) {
  std::vector<pair_key> firsts;
  for (const group& g : groups)
    if (std::none_of(firsts.begin(), firsts.end(), [&](const pair_key& k) { return same_workload(k, g.key); }))
      firsts.push_back(g.key);
  // The index of a key's workload in `firsts`, which holds one for every group. Workload W at 8
  // copies, V at 4, then W at 2 sort as W 2, W 8, V 4.
  const auto place = [&](const pair_key& k) {
    return std::find_if(firsts.begin(), firsts.end(), [&](const pair_key& f) { return same_workload(f, k); }) -
           firsts.begin();
  };
  std::stable_sort(groups.begin(), groups.end(), [&](const group& x, const group& y) {
    const auto px = place(x.key), py = place(y.key);
    return px != py ? px < py : x.key.copies < y.key.copies;
  });
}

ratio ratio_by(const group& a, const group& b, double run::*f) {
  std::vector<double> xa, xb;
  for (const run* r : a.runs) xa.push_back(r->*f);
  for (const run* r : b.runs) xb.push_back(r->*f);
  return ratio_of(xa, xb);
}

// What a side tells of one thing over the rows of its pairs: its values,
// none where no row tells it.
using told = std::set<std::string>;

std::string joined(const told& t) {
  std::string s;
  for (const std::string& x : t) s += (s.empty() ? "" : ", ") + x;
  return s;
}

using json = rec::json::value;

// Each host's object of a row's `about`; none where it tells none.
std::vector<json> hosts_of(const row& r) {
  json v;
  std::string why;
  // An `about` that is empty, does not parse or is no array counts as telling nothing, not as an
  // error.
  if (r.about.empty() || !rec::json::parse(r.about, v, why) || v.t != json::type::array) return {};
  return v.items;
}

std::string text_at(const json* v) { return v && v->t == json::type::string ? v->text : ""; }

// The things of one row that a comparison says where they differ, by
// name: the hosts' systems, CPUs and devices' models, schedulers, write
// caches and block sizes as the row's about tells them, the rest as the
// row has it; none that it does not tell.
std::vector<std::pair<std::string, std::string>> things_of(const row& r) {
  std::vector<std::pair<std::string, std::string>> to;
  // Leaving out empty values keeps "not told" from showing up as a difference.
  const auto put = [&](const char* what, const std::string& value) {
    if (!value.empty()) to.emplace_back(what, value);
  };
  for (const json& h : hosts_of(r)) {
    put("kernel", text_at(h.get("system")));
    if (const json* c = h.get("cpu")) put("CPU", text_at(c->get("model")));
    if (const json* ds = h.get("devices"); ds && ds->t == json::type::array)
      for (const json& d : ds->items) {
        put("device model", text_at(d.get("model")));
        put("scheduler", text_at(d.get("scheduler")));
        put("write cache", text_at(d.get("write_cache")));
        const json* lb = d.get("logical_block_size");
        const json* pb = d.get("physical_block_size");
        if (lb && lb->t == json::type::number && pb && pb->t == json::type::number)
          put("device block size", lb->text + "/" + pb->text);
      }
  }
  put("devices", devices_text(r));
  // The size is checked first, as a failed match would make the index run past the end.
  if (r.workload.size() == rav::workload_fields) put("seed", r.workload[rav::at(rav::fid::seed)]);
  if (r.told) {
    put("--seconds", r.asked.seconds > 0 ? std::to_string(r.asked.seconds) : "none");
    put("--ramp", r.asked.ramp > 0 ? std::to_string(r.asked.ramp) : "none");
    // The iters are told only of a run without --seconds.
    if (r.asked.seconds <= 0) put("iters", std::to_string(r.asked.iters));
  }
  put("--verify", r.verify.on ? "on" : "off");
  if (!r.transfers.empty()) {
    bool buffered = false, direct = false;
    // The conditional picks which of the two flags is set, so a row with both kinds of transfer
    // sets both.
    for (const rec::transfer& t : r.transfers) (t.buffered() ? buffered : direct) = true;
    put("transfers", buffered && direct ? "some buffered" : buffered ? "buffered" : "direct");
  }
  put("version", r.version);
  return to;
}

// Where the rows of `pairs` on the two sides differ in what both tell.
std::vector<mismatch> mismatches_of(const std::vector<std::pair<const group*, const group*>>& pairs) {
  // Vectors rather than maps, so that mismatches come out in the order A's runs first tell them.
  std::vector<std::pair<std::string, told>> a, b;
  const auto add = [](const run& r, std::vector<std::pair<std::string, told>>& to) {
    for (const auto& [what, value] : r.things) {
      auto it = std::find_if(to.begin(), to.end(), [&](const auto& p) { return p.first == what; });
      if (it == to.end()) {
        to.emplace_back(what, told{});
        it = to.end() - 1;
      }
      it->second.insert(value);
    }
  };
  for (const auto& [ga, gb] : pairs) {
    for (const run* r : ga->runs) add(*r, a);
    for (const run* r : gb->runs) add(*r, b);
  }
  std::vector<mismatch> out;
  for (const auto& [what, ta] : a) {
    // A thing that only one side tells is passed over. The values are sets, so seeds 1, 2 against
    // 2, 1 are no mismatch, while 1 against 1, 2 is one.
    const auto it = std::find_if(b.begin(), b.end(), [&](const auto& p) { return p.first == what; });
    if (it != b.end() && it->second != ta) out.push_back({what, joined(ta), joined(it->second)});
  }
  return out;
}

// A side's runs: as given, or of its rows.
std::vector<run> runs_of(const labelled& s) {
  // Rows win where a side has both.
  if (s.rows.empty()) return s.runs;
  std::vector<run> out;
  for (const row& r : s.rows) out.push_back(run_of(r));
  return out;
}

against against_of(const std::vector<run>& base, const labelled& other_side) {
  against c;
  c.label = other_side.label;
  // The groups of B point into this local vector; what is returned holds copies, so nothing refers
  // to it afterwards.
  const std::vector<run> other = runs_of(other_side);
  std::vector<group> ga = groups_of(base, c.failed_a), gb = groups_of(other, c.failed_b);
  // Both sorts must come before the pairing, which keeps the addresses of the groups.
  in_order(ga);
  in_order(gb);
  std::vector<std::pair<const group*, const group*>> paired;
  // By index in `gb`, which is left in its order from here on. Keys are unique within a side, so a
  // group of B is paired once at most.
  std::vector<bool> b_used(gb.size());
  for (const group& a : ga) {
    const auto it = std::find_if(gb.begin(), gb.end(), [&](const group& b) { return b.key == a.key; });
    if (it == gb.end()) {
      c.alone.push_back({a.key, side::a, a.runs.front()->devices, a.runs.size()});
      continue;
    }
    b_used[static_cast<std::size_t>(it - gb.begin())] = true;
    paired.emplace_back(&a, &*it);
    pair_figures p;
    p.key = a.key;
    p.fields = a.runs.front()->fields;
    p.devices_a = a.runs.front()->devices;
    p.devices_b = it->runs.front()->devices;
    p.runs_a = a.runs.size();
    p.runs_b = it->runs.size();
    // Each figure leaves out its own unusable runs, so the four ratios of a pair may rest on
    // different numbers of runs.
    p.ops = ratio_by(a, *it, &run::ops);
    p.mib = ratio_by(a, *it, &run::mib);
    p.p50 = ratio_by(a, *it, &run::p50);
    p.p99 = ratio_by(a, *it, &run::p99);
    c.pairs.push_back(std::move(p));
  }
  for (std::size_t i = 0; i < gb.size(); ++i)
    if (!b_used[i]) c.alone.push_back({gb[i].key, side::b, gb[i].runs.front()->devices, gb[i].runs.size()});
  c.mismatches = mismatches_of(paired);
  return c;
}

}  // namespace

bool operator==(const pair_key& a, const pair_key& b) {
  // The fields are compared as text, so the same number written in two ways makes two keys.
  return a.read_pct == b.read_pct && a.rand_pct == b.rand_pct && a.blksz == b.blksz && a.begin_blk == b.begin_blk &&
         a.end_blk == b.end_blk && a.copies == b.copies;
}

run run_of(const row& r) {
  run x;
  x.keyed = key_of(r, x.key);
  x.ok = r.ok;
  x.fields = r.workload;
  x.devices = devices_text(r);
  // A failed run keeps its NaN figures and tells no things; its key, workload and devices are set
  // all the same.
  if (r.ok) {
    x.ops = r.driver[1].value;
    x.mib = r.driver[2].value / 1024;
    if (r.lat) {
      x.p50 = static_cast<double>(r.lat->p50);
      x.p99 = static_cast<double>(r.lat->p99);
    }
    x.things = things_of(r);
  }
  return x;
}

bool key_of(const row& r, pair_key& out) {
  // Returns before `out` is touched, and before any field is read by index.
  if (r.workload.size() != rav::workload_fields || r.copies < 1) return false;
  const auto f = [&](rav::fid id) { return r.workload[rav::at(id)]; };
  out = {f(rav::fid::read_pct), f(rav::fid::rand_pct), f(rav::fid::blksz), f(rav::fid::begin_blk),
         f(rav::fid::end_blk), r.copies};
  return true;
}

std::string key_text(const pair_key& k) {
  std::uint64_t rd = 0, rn = 0, bs = 0, from = 0, to = 0;
  // The && chain fills the numbers from left to right, and to > from keeps the to - 1 below from
  // wrapping: 0 and 25600 read as blocks 0-25599.
  const bool plain = rav::plain_number(k.read_pct.c_str(), 100, rd) && rav::plain_number(k.rand_pct.c_str(), 100, rn) &&
                     rav::plain_number(k.blksz.c_str(), UINT32_MAX, bs) && bs > 0 &&
                     rav::plain_number(k.begin_blk.c_str(), UINT64_MAX, from) &&
                     rav::plain_number(k.end_blk.c_str(), UINT64_MAX, to) && to > from;
  const std::string copies = std::to_string(k.copies) + (k.copies == 1 ? " copy" : " copies");
  if (!plain)
    return k.read_pct + " " + k.rand_pct + " " + k.blksz + " " + k.begin_blk + " " + k.end_blk + ", " + copies;
  // The region as the sweep's words name it, its last block.
  return mix_text(static_cast<int>(rd), static_cast<int>(rn)) + ", " + size_text(bs) + " blocks, blocks " +
         std::to_string(from) + "-" + std::to_string(to - 1) + ", " + copies;
}

double t_quantile(double p, double df) {
  // Written as negations so that a NaN argument is caught as well.
  if (!(p > 0 && p < 1) || !(df > 0)) return std::nan("");
  // The distribution is symmetric about 0, so only the upper half is searched; the call recurses
  // once at most, as 1 - p is then above 0.5.
  if (p < 0.5) return -t_quantile(1 - p, df);
  // Bisection on the distribution: slower than a series, but the same
  // answer to the last bit on every machine that rounds alike.
  double lo = 0, hi = 1;
  while (t_cdf(hi, df) < p && hi < 1e300) hi *= 2;
  // `hi` has been doubled until the quantile lies below it: for p = 0.975 and df = 4, about 2.776,
  // it stops at 4. The halving ends early once no double is left between the two ends.
  for (int i = 0; i < 200 && lo < hi; ++i) {
    const double mid = lo + (hi - lo) / 2;
    if (mid <= lo || mid >= hi) break;
    (t_cdf(mid, df) < p ? lo : hi) = mid;
  }
  return lo + (hi - lo) / 2;
}

ratio ratio_of(const std::vector<double>& a, const std::vector<double>& b) {
  ratio r;
  const std::vector<double> la = logs_of(a), lb = logs_of(b);
  r.runs_a = la.size();
  r.runs_b = lb.size();
  if (la.empty() || lb.empty()) return r;
  const double ma = mean_of(la), mb = mean_of(lb), d = mb - ma;
  r.value = std::exp(d);
  // The value stands without an interval here, as a single run shows no spread.
  if (la.size() < 2 || lb.size() < 2) return r;
  const double na = static_cast<double>(la.size()), nb = static_cast<double>(lb.size());
  // The variance of each side's mean, not of its runs.
  const double sa = variance_of(la, ma) / na, sb = variance_of(lb, mb) / nb;
  const double se2 = sa + sb;
  // Identical repeats would make the degrees of freedom below 0 / 0.
  if (se2 <= 0) {
    // No spread on either side: the ratio is all there is to it.
    r.lo = r.hi = r.value;
    return r;
  }
  // Three runs a side with equal variances give 4 degrees of freedom; where one side has no
  // spread, the other's n - 1 remains.
  const double df = se2 * se2 / (sa * sa / (na - 1) + sb * sb / (nb - 1));
  const double half = t_quantile(0.975, df) * std::sqrt(se2);
  // Even about d in logarithms, so uneven about the ratio: a ratio of 1 with a half width of 0.1
  // gives about 0.905 to 1.105.
  r.lo = std::exp(d - half);
  r.hi = std::exp(d + half);
  return r;
}

comparison compare(const std::vector<labelled>& sides) {
  comparison c;
  // A single side gets past this and gives its label with no comparisons.
  if (sides.empty()) return c;
  c.baseline = sides.front().label;
  // Made once and shared by every comparison, each of which groups it afresh.
  const std::vector<run> base = runs_of(sides.front());
  for (std::size_t i = 1; i < sides.size(); ++i) c.each.push_back(against_of(base, sides[i]));
  return c;
}

// With p = 0.05 an interval of 0.90 to 0.94 counts and one of 0.90 to 0.96 does not. The pointers
// go into c.pairs, so `c` must outlive the result.
std::vector<const pair_figures*> slower(const against& c, double p) {
  std::vector<const pair_figures*> out;
  for (const pair_figures& f : c.pairs)
    if (f.ops.has_interval() && f.ops.hi < 1 - p && f.ops.real()) out.push_back(&f);
  return out;
}

std::vector<const pair_figures*> p99_up(const against& c, double p) {
  std::vector<const pair_figures*> out;
  for (const pair_figures& f : c.pairs)
    if (f.p99.has_interval() && f.p99.lo > 1 + p && f.p99.real()) out.push_back(&f);
  return out;
}

}  // namespace sweep
