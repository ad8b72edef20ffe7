/*
 * Takes a comparison from its arguments to an exit status. The arguments, the plot prefix and
 * gnuplot are checked before a file is opened, so those mistakes cost no reading. Each side then
 * goes through read_side(), which keeps only the runs; with --plot its rows also pass to the
 * side_series on the way, as they are not there afterwards. The result is printed before the
 * charts are drawn and the thresholds tested, so it is out even where those end in a status other
 * than 0.
 */
#include "sweep/compare_command.h"

#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "sweep/compare_chart.h"
#include "sweep/compare_text.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/hosts.h"
#include "sweep/input.h"
#include "sweep/say.h"

namespace sweep {

namespace {

// What the command line asked.
struct asked_compare {
  std::vector<std::string> sides;  // as given: FILE or LABEL=FILE
  bool json = false;
  std::string prefix;
  // A mark below 0 is free for this: read_percent() gives 0 or more, and 0 is a threshold one can
  // ask for.
  double slower = -1, p99_up = -1;  // -1: not asked
  std::string slower_text, p99_text;
  std::string bad;  // what is wrong with it
};

asked_compare read_args(const std::vector<std::string>& args) {
  asked_compare a;
  for (std::size_t i = 0; i < args.size() && a.bad.empty(); ++i) {
    const std::string& x = args[i];
    // An option's value, after it or after its "=".
    const auto value = [&](const char* name, std::string& to) {
      const std::string n = name;
      // Moves i past the value, so that the loop does not take it for a side or an option of its
      // own.
      if (x == n && i + 1 < args.size()) {
        to = args[++i];
        return true;
      }
      // "--plot=x" gives "x", and "--plot=" an empty text, which the caller refuses.
      if (x.rfind(n + "=", 0) == 0) {
        to = x.substr(n.size() + 1);
        return true;
      }
      return false;
    };
    if (x == "--json") {
      a.json = true;
    } else if (value("--plot", a.prefix)) {
      if (a.prefix.empty()) a.bad = "--plot needs a PREFIX";
    } else if (value("--fail-if-slower", a.slower_text)) {
      if (!read_percent(a.slower_text, true, a.slower))
        a.bad = "--fail-if-slower takes a percentage below 100, as 5%, not " + a.slower_text;
    } else if (value("--fail-if-p99-up", a.p99_text)) {
      if (!read_percent(a.p99_text, false, a.p99_up))
        a.bad = "--fail-if-p99-up takes a percentage, as 10%, not " + a.p99_text;
    } else if (!x.empty() && x[0] != '-') {
      a.sides.push_back(x);
    } else {
      a.bad = "compare has no option " + x;
    }
  }
  // Said only where nothing else is wrong, so that the first mistake found is the one reported.
  if (a.bad.empty() && a.sides.size() < 2) a.bad = "compare needs two files or more";
  return a;
}

}  // namespace

bool read_side(const std::string& arg, const std::string& command, labelled& out, std::string& file,
               std::string& why, const std::function<void(const row&)>& each) {
  std::string text;
  out.rows.clear();
  label_and_file(arg, out.label, file);
  // The reason of read_input() is passed on as it is, while those found further down get the
  // file's name in front.
  if (!read_input(file, longest_line, text, why, command)) return false;
  out.runs.clear();
  // A failure part way may leave runs in out and rows already given to each, so the caller has to
  // drop both on false.
  const bool read = read_rows(text, [&](const row& r) {
    out.runs.push_back(run_of(r));
    if (each) each(r);
  }, why);
  if (!read) {
    why = file + ": " + why;
    return false;
  }
  if (out.runs.empty()) {
    why = file + ": no runs in it";
    return false;
  }
  return true;
}

bool read_percent(const std::string& text, bool below_100, double& out) {
  std::string t = text;
  // One sign only: "5%%" still has a % after this and is refused by the next test.
  if (!t.empty() && t.back() == '%') t.pop_back();
  // strtod() alone would also take signs, exponents, hexadecimal, "inf" and leading spaces.
  if (t.empty() || t.find_first_not_of("0123456789.") != std::string::npos) return false;
  char* end = nullptr;
  const double v = std::strtod(t.c_str(), &end);
  // The number has to reach the text's end: "1.2.3" stops at its second point and is refused, as
  // is "." alone. With below_100, 100 itself is refused; else the bound is 1e6.
  if (!end || *end != '\0' || !(v >= 0) || (below_100 ? !(v < 100) : !(v <= 1e6))) return false;
  // Written only on success; a text of "5%" gets here as 5 and leaves as 0.05.
  out = v / 100;
  return true;
}

int compare_command(const std::vector<std::string>& args) {
  const asked_compare a = read_args(args);
  if (!a.bad.empty()) {
    say(a.bad);
    say("usage: " + std::string(program()) +
        " compare A B [C ...] [--json] [--plot PREFIX] [--fail-if-slower P%] [--fail-if-p99-up P%]"
        " (A and the rest: FILE.csv|FILE.jsonl or LABEL=FILE)");
    return 2;
  }
  std::string gnuplot;
  if (!a.prefix.empty()) {
    const std::string odd = bad_prefix(a.prefix);
    if (!odd.empty()) {
      say(odd);
      return 2;
    }
    gnuplot = find_gnuplot();
    if (gnuplot.empty()) {
      say(no_gnuplot());
      return 2;
    }
  }
  std::vector<labelled> sides;
  std::vector<std::string> files;
  side_series charts;
  for (const std::string& s : a.sides) {
    labelled l;
    std::string file, why;
    // Stays empty without --plot, which read_side() tests for before it calls it.
    std::function<void(const row&)> each;
    if (!a.prefix.empty()) each = [&](const row& r) { charts.add(r); };
    // The side's label is known once its argument is read: the charts'
    // maker is told it first.
    std::string label, ignored;
    label_and_file(s, label, ignored);
    if (!a.prefix.empty()) charts.side(label);
    if (!read_side(s, "compare", l, file, why, each)) {
      say(why);
      return 2;
    }
    sides.push_back(std::move(l));
    files.push_back(file);
  }
  const comparison c = compare(sides);
  put(stdout, a.json ? compare_json(c) : compare_text(c, files));
  // Sends the result on its way before messages follow or gnuplot is started.
  std::fflush(stdout);
  // The loop names every side without a pair before the command returns, and that 2 comes ahead of
  // charts and thresholds.
  int status = 0;
  for (const against& x : c.each)
    if (x.pairs.empty()) {
      say("no row of " + x.label + " pairs with one of " + c.baseline +
          ": rows pair by read and random percentage, block size, region and copies");
      status = 2;
    }
  if (status) return status;
  if (!a.prefix.empty()) {
    std::string why;
    if (!draw_comparison(gnuplot, charts, c, a.prefix, why)) {
      say("cannot draw the charts: " + why);
      return 1;
    }
  }
  for (const against& x : c.each) {
    // Every pair beyond the threshold is named, not just the first, so the loops set the status
    // and go on.
    if (a.slower >= 0)
      for (const pair_figures* p : slower(x, a.slower)) {
        say("slower beyond --fail-if-slower " + a.slower_text + ": " + beyond_text(c, x, *p, false));
        status = 1;
      }
    if (a.p99_up >= 0)
      for (const pair_figures* p : p99_up(x, a.p99_up)) {
        say("p99 up beyond --fail-if-p99-up " + a.p99_text + ": " + beyond_text(c, x, *p, true));
        status = 1;
      }
  }
  return status;
}

}  // namespace sweep
