/*
 * Builds the text of the sweep's table from counts already tallied, and prints nothing: each
 * function hands back a string. One array of headings and widths drives both the head and the
 * rows, and its first width also sets how far lines under a row are indented. A row joins its
 * figures, its reads and writes and its failed runs; the form with a host splits that finished
 * text and shifts it. Many of the notes come back empty when there is nothing to tell, so they can
 * be appended untested.
 */
#include "sweep/table.h"

#include <cmath>
#include <string_view>
#include <utility>

#include "sweep/spell.h"

namespace sweep {

namespace {

// Takes a fraction, so 0.25 is passed on as 25. A spread over a median of zero is infinite or NaN
// and shows as a dash.
std::string pct(double v) { return std::isfinite(v) ? num(v * 100, 1) + "%" : "-"; }

// The table's columns: header and width.
struct col {
  const char* head;
  std::size_t w;
};
// Position alone ties a heading to its figure, so the cells table_row builds must follow this
// order; a column added here needs its cell at the same place there.
constexpr col cols[] = {{"copies", 6},  {"runs", 5},    {"ops/s", 11},   {"spread", 7},
                        {"KiB/s", 11},  {"spread", 7},  {"mean ms", 9},  {"p50 ms", 9},
                        {"p99 ms", 9},  {"p99.9 ms", 9}, {"max ms", 9},  {"begins ms", 10},
                        {"slowest ops/s", 14}, {"steady", 6}, {"cpu us/op", 10},
                        // Of checked runs alone: sectors checked and failed.
                        {"checked", 13}, {"failed", 7}};
// These have to stay the last entries above, since head drops them by cutting the list's end.
constexpr std::size_t checked_cols = 2;

// Takes fewer cells than there are columns, as rw_lines does with ten, but never more: the index
// into cols is not checked.
std::string line(const std::vector<std::string>& cells) {
  std::string s;
  for (std::size_t i = 0; i < cells.size(); ++i) s += (i ? " " : "") + pad(cells[i], cols[i].w);
  return s + "\n";
}

}  // namespace

std::string pad(const std::string& s, std::size_t w) {
  // The test also keeps the unsigned subtraction from wrapping when the text is wider than the
  // column, which is then left uncut.
  return s.size() >= w ? s : std::string(w - s.size(), ' ') + s;
}

std::string title(const std::string& host, const std::vector<std::string>& args, int repeats) {
  return "ravelor-sweep " + std::string(RAVELOR_VERSION) + " on " + host + ": " + joined(args, 0) +
         ", " + std::to_string(repeats) + (repeats == 1 ? " run" : " runs") + " a count\n";
}

std::string head(bool verify) {
  std::vector<std::string> h;
  for (const col& c : cols) h.emplace_back(c.head);
  // Without checks the 17 headings shrink to 15, as many as an unchecked row has cells.
  if (!verify) h.resize(h.size() - checked_cols);
  return line(h);
}

std::string table_head() { return head(false); }

std::string table_row(const count_row& c) {
  const std::string runs = std::to_string(c.good) + "/" + std::to_string(c.runs);
  std::string s;
  // With no good run, tally returned before it worked out medians or percentiles, so there are no
  // figures to show, only a runs cell such as 0/3.
  if (c.good == 0) {
    s = pad(std::to_string(c.copies), cols[0].w) + " " + pad(runs, cols[1].w) + "  failed\n";
  } else {
    // Mean and max turn to dashes together when the ramp left no operations to take them from; the
    // percentiles come from whole-run histograms and still stand.
    std::vector<std::string> cells = {
        std::to_string(c.copies), runs, num(c.ops, 1), pct(c.ops_spread), num(c.kib, 1),
        pct(c.kib_spread), c.lat_unknown ? "-" : ms3(c.lat.mean), ms3(static_cast<double>(c.lat.p50)),
        ms3(static_cast<double>(c.lat.p99)), ms3(static_cast<double>(c.lat.p999)),
        c.lat_unknown ? "-" : ms3(static_cast<double>(c.lat.max)), ms3(static_cast<double>(c.begin_spread)),
        num(c.slowest, 1), steady_text(c.steady), std::isfinite(c.cpu_us) ? num(c.cpu_us, 3) : "-"};
    if (c.verify.on) {
      cells.push_back(std::to_string(c.verify.checked));
      cells.push_back(std::to_string(c.verify.failed()));
    }
    s = line(cells);
  }
  return s + rw_lines(c) + failed_lines(c, cols[0].w + 1);
}

std::string failed_lines(const count_row& c, std::size_t indent) {
  std::string s;
  for (const auto& [repeat, why] : c.failed)
    s += std::string(indent, ' ') + "run " + std::to_string(repeat) + " failed: " + why + "\n";
  return s;
}

std::string rw_lines(const count_row& c) {
  // The split tells something more than the row only where both kinds of operation ran.
  if (c.good == 0 || c.read_ops == 0 || c.write_ops == 0) return "";
  std::string s;
  for (const auto& [what, p] : {std::pair{"reads", &c.read_lat}, std::pair{"writes", &c.write_lat}}) {
    // The percentiles in their columns, the name where the row's figures
    // begin.
    std::string l = line({"", "", "", "", "", "", "", ms3(static_cast<double>(p->p50)),
                          ms3(static_cast<double>(p->p99)), ms3(static_cast<double>(p->p999))});
    // The seven empty cells leave blanks here, and as many characters are replaced as are written,
    // so the percentiles stay in their columns.
    s += l.replace(cols[0].w + 1, std::string_view(what).size(), what);
  }
  return s;
}

std::string table_head(std::size_t w, bool verify) {
  // A width of 0 means no host column at all. Up to 4 no blanks are added, which keeps the
  // subtraction from going below zero.
  return w ? std::string("host") + std::string(w > 4 ? w - 4 : 0, ' ') + " " + head(verify) : head(verify);
}

std::string table_row(const count_row& c, const std::string& host, std::size_t w) {
  if (!w) return table_row(c);
  const std::string lead = host + std::string(w > host.size() ? w - host.size() : 0, ' ') + " ";
  const std::string rows = table_row(c);
  // Every line of the row, its failed runs too, moves right by the column.
  std::string s;
  std::size_t pos = 0;
  for (bool first = true; pos < rows.size(); first = false) {
    // Each line from table_row ends in a newline, so the search always hits. A last line without
    // one would give npos, pos would wrap to 0 and the loop would never end.
    const std::size_t nl = rows.find('\n', pos);
    s += (first ? lead : std::string(lead.size(), ' ')) + rows.substr(pos, nl + 1 - pos);
    pos = nl + 1;
  }
  return s;
}

std::string hosts_line(const std::vector<std::string>& names, const std::vector<count_row>& rows,
                       std::size_t w) {
  std::size_t lo = rows.size(), hi = rows.size();
  for (std::size_t i = 0; i < rows.size() && i < names.size(); ++i) {
    if (rows[i].good == 0) continue;
    // Strict comparisons keep the earlier host on a tie: with 500, 300 and 300 ops/s the slowest
    // is the second and the fastest the first.
    if (lo == rows.size() || rows[i].ops < rows[lo].ops) lo = i;
    if (hi == rows.size() || rows[i].ops > rows[hi].ops) hi = i;
  }
  // The first good host sets both indexes, so testing one covers the other, and a lone good host
  // is named as both.
  if (lo == rows.size()) return "";
  return std::string(w + 1 + cols[0].w + 1, ' ') + "slowest host " + names[lo] + " " +
         num(rows[lo].ops, 1) + " ops/s, fastest " + names[hi] + " " + num(rows[hi].ops, 1) + " ops/s\n";
}

std::string busy_line(const count_row& c, std::size_t w) {
  if (c.good == 0) return "";
  const std::string lead = std::string(w ? w + 1 : 0, ' ') + std::string(cols[0].w + 1, ' ');
  std::string s;
  // tally keeps the highest share of any good run, so one busy run out of several is enough to
  // bring the line.
  if (c.busy > 0.9)
    s += lead + "the copies' CPU time came to " + num(c.busy * 100, 0) +
         "% of the host's processors over a run: the host, not the device, may be the limit\n";
  // A quarter of the host's processors at work beside the copies is more
  // than the sweep and the driver could be.
  if (c.beyond > 0.25)
    s += lead + "the host's processors were " + num(c.machine * 100, 0) + "% busy over a run, " +
         num(c.beyond * 100, 0) + "% beyond the copies' own: something else on the host ran beside them\n";
  return s;
}

std::string checks_line(const count_row& c, std::size_t w) {
  const std::string lead = std::string(w ? w + 1 : 0, ' ') + std::string(cols[0].w + 1, ' ');
  std::string s;
  // A count without a good run is not turned away here, because tally adds up the checks of failed
  // runs too.
  if (!c.verify.on) return s;
  // A matrix's lines have no columns for them.
  if (!c.cell.empty())
    s += lead + std::to_string(c.verify.checked) + " sectors checked, " + std::to_string(c.verify.failed()) +
         " failed\n";
  if (c.verify.unstamped > 0)
    s += lead + std::to_string(c.verify.unstamped) +
         " of the sectors read held no stamp (never written with one): their data could not be checked\n";
  if (c.verify.untracked > 0)
    s += lead + std::to_string(c.verify.untracked) +
         " writes went untracked (a copy's memory of its last writes was full): a write the device lost there "
         "could not show as stale\n";
  return s;
}

namespace {

// A count as the lines under the table name it; in a matrix, with its cell.
std::string named(const count_row& c) {
  return std::to_string(c.copies) + (c.cell.empty() ? "" : " [" + c.cell + "]");
}

}  // namespace

std::string unsteady_line(const std::vector<count_row>& rows) {
  std::string which;
  // Runs too short to be judged are not called unsteady; only a clear no is listed.
  for (const count_row& c : rows)
    if (c.good > 0 && c.steady == steadiness::no) which += (which.empty() ? "" : ", ") + named(c);
  if (which.empty()) return "";
  return "throughput not steady at copy counts " + which +
         " (it still changed over the runs' last five windows): run longer (--seconds)\n";
}

std::string warmup_line(int copies, const std::vector<warm_run>& runs, std::int32_t given, std::int32_t iters) {
  std::string s = std::string(cols[0].w + 1, ' ') + "warm-up of " + std::to_string(copies) +
                  (copies == 1 ? " copy" : " copies") + ", not counted:";
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const warm_run& w = runs[i];
    s += (i ? "," : "") + std::string(" ") + std::to_string(w.iters) + " iters ";
    s += w.why.empty() ? "in " + ms3(static_cast<double>(w.window_ns)) + " ms" : "failed: " + w.why;
  }
  return s + (iters == given ? ", so its first run took the given " : ", so its first run took ") +
         std::to_string(iters) + " iters\n";
}

std::string ends_line(const std::vector<count_row>& rows) {
  std::string which;
  // An end spread of 3 s in a 20 s window is 0.15 and gets the count listed; the times shown are
  // both of that worst run.
  for (const count_row& c : rows)
    if (c.good > 0 && c.ends_apart > 0.1)
      which += (which.empty() ? "" : ", ") + named(c) + " (" + ms3(static_cast<double>(c.end_spread)) + " ms of a " + ms3(static_cast<double>(c.end_window)) +
               " ms run)";
  if (which.empty()) return "";
  return "the copies' ends were more than a tenth of a run apart at copy counts " + which +
         ": steady was judged only while every copy ran\n";
}

std::string missed_line(const std::vector<count_row>& rows, std::int64_t seconds) {
  if (seconds <= 0) return "";
  // The margin works both ways: with 20 s asked for, windows under 15 s or over 25 s are listed,
  // and exactly 15 s is not. tally records windows for good runs only, and each is listed by
  // itself.
  const double want = static_cast<double>(seconds) * 1e9;
  std::string which;
  for (const count_row& c : rows)
    for (const auto& [repeat, ns] : c.windows)
      if (std::fabs(static_cast<double>(ns) - want) > 0.25 * want)
        which += (which.empty() ? "" : ", ") + std::to_string(c.copies) + (c.copies == 1 ? " copy" : " copies") +
                 (c.cell.empty() ? "" : " [" + c.cell + "]") + " run " + std::to_string(repeat) + " (" + ms3(static_cast<double>(ns)) + " ms)";
  if (which.empty()) return "";
  return "runs whose window missed the " + std::to_string(seconds) + " s asked for by more than 25%: " + which +
         "\n";
}

std::string in_ramp_line(const std::vector<count_row>& rows, std::int64_t ramp) {
  std::string which;
  for (const count_row& c : rows)
    if (c.in_ramp > 0)
      which += (which.empty() ? "" : ", ") + named(c) + " (" + std::to_string(c.in_ramp) + " of " +
               std::to_string(c.good) + (c.good == 1 ? " run)" : " runs)");
  if (which.empty()) return "";
  return "runs that ended within the " + std::to_string(ramp) + " s ramp at copy counts " + which +
         ": nothing was left after it, so their mean ms, max ms and steady are empty\n";
}

std::string ramp_line(std::int64_t seconds) {
  return "the first " + std::to_string(seconds) + (seconds == 1 ? " second" : " seconds") +
          " of each run left out of mean ms, max ms and steady (the percentiles and the driver's figures "
         "hold the whole run)\n";
}

std::string buffered_line(const std::vector<count_row>& rows, cache_between c) {
  rec::transfers all;
  for (const count_row& r : rows) rec::add(all, r.buffered);
  if (all.empty()) return "";
  // The devices of each reason together, in the order first told.
  std::string where;
  for (const auto& [how, why] : {std::pair{rec::buffering::no_direct, "the file system offers no direct I/O"},
                                 std::pair{rec::buffering::unaligned, "blksz is not a multiple of its logical block size"}}) {
    std::vector<std::string> devs;
    for (const rec::transfer& t : all)
      if (t.how == how) devs.push_back(t.device);
    if (devs.empty()) continue;
    std::string names;
    // Gives "a", "a and b" or "a, b and c".
    for (std::size_t i = 0; i < devs.size(); ++i)
      names += (i == 0 ? "" : i + 1 == devs.size() ? " and " : ", ") + devs[i];
    where += (where.empty() ? "" : ", and ") + names + " (" + why + ")";
  }
  const char* between =
      c == cache_between::dropped ? "; each device's cached pages were dropped before each run, so that no run read "
                                    "what the one before it left in the cache"
      : c == cache_between::cannot_drop
          ? "; this system cannot drop a device's cached pages between runs, so a run may have read what the one "
            "before it left in the cache"
          : "";
  return "runs on " + where + " were buffered, not direct: their figures include the system's cache" + between +
         "\n";
}

std::string clocks_line(const std::vector<std::string>& names, const std::vector<std::int64_t>& offsets) {
  std::string s;
  // The first host is the reference, so the walk starts at 1. The plus is written here for offsets
  // of zero and above.
  for (std::size_t i = 1; i < names.size() && i < offsets.size(); ++i)
    s += std::string(s.empty() ? "" : ", ") + names[i] + " " + (offsets[i] < 0 ? "" : "+") + ms6(offsets[i]) +
         " ms";
  // Text in s means there were at least two names, so names[0] exists.
  return s.empty() ? "" : "clocks against " + names[0] + ": " + s + "\n";
}

}  // namespace sweep
