#include "sweep/opts.h"

#include <algorithm>

#include "common/workload.h"
#include "record/record.h"
#include "sweep/cell.h"
#include "sweep/matrix.h"
#include "sweep/say.h"

namespace sweep {

namespace {

// A plain decimal number from lo to hi: digits only, no sign or blanks.
bool whole(const std::string& s, std::int64_t lo, std::int64_t hi, std::int64_t& out) {
  if (s.empty() || s.size() > 10) return false;
  std::int64_t v = 0;
  for (const char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  if (v < lo || v > hi) return false;
  out = v;
  return true;
}

bool count(const std::string& s, int& out) {
  std::int64_t v = 0;
  if (!whole(s, 1, max_copies, v)) return false;
  out = static_cast<int>(v);
  return true;
}

std::string q(const std::string& s) { return "'" + s + "'"; }

}  // namespace

bool parse_counts(const std::string& s, std::vector<int>& out, std::string& why) {
  out.clear();
  std::size_t pos = 0;
  for (;;) {
    const std::size_t comma = std::min(s.find(',', pos), s.size());
    const std::string item = s.substr(pos, comma - pos);
    const std::size_t dash = item.find('-');
    std::vector<int> add;
    int a = 0, b = 0;
    if (dash == std::string::npos) {
      if (!count(item, a)) {
        why = q(item) + " is not a copy count from 1 to " + std::to_string(max_copies);
        return false;
      }
      add.push_back(a);
    } else {
      if (!count(item.substr(0, dash), a) || !count(item.substr(dash + 1), b) || a > b) {
        why = q(item) + " is not a range A-B of copy counts, 1 <= A <= B <= " +
              std::to_string(max_copies);
        return false;
      }
      for (int c = a; c <= b; c *= 2) add.push_back(c);
      if (add.back() != b) add.push_back(b);
    }
    for (const int c : add) {
      if (std::find(out.begin(), out.end(), c) != out.end()) {
        why = "count " + std::to_string(c) + " is given twice";
        return false;
      }
      out.push_back(c);
    }
    if (comma == s.size()) return true;
    pos = comma + 1;
  }
}

parsed parse(const std::vector<std::string>& args) {
  parsed r;
  plan& p = r.p;
  std::string err;
  auto bad = [&](const std::string& why) {
    r.what = outcome::bad;
    r.error = voiced(why);
    return r;
  };
  std::string copies = "1-64";
  std::vector<std::string> pos;
  bool help = false, ver = false, opts_done = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string a = args[i];
    if (opts_done || a.size() < 2 || a[0] != '-') {
      pos.push_back(a);
      continue;
    }
    if (a == "--") {
      opts_done = true;
      continue;
    }
    // "--name=value" and "--name value" alike; short options take the
    // next argument.
    std::string val;
    bool has_val = false;
    if (a.rfind("--", 0) == 0 && a.find('=') != std::string::npos) {
      val = a.substr(a.find('=') + 1);
      a = a.substr(0, a.find('='));
      has_val = true;
    }
    auto value = [&](std::string& out) {
      if (!has_val) {
        if (i + 1 >= args.size()) return false;
        val = args[++i];
      }
      out = val;
      return true;
    };
    auto flag = [&]() { return !has_val; };
    if (a == "-c" || a == "--copies") {
      if (!value(copies)) return bad(a + " needs a list of copy counts, such as 1,2,4 or 1-64");
    } else if (a == "-r" || a == "--repeats") {
      std::string s;
      std::int64_t n = 0;
      if (!value(s)) return bad(a + " needs a number of runs per count");
      if (!whole(s, 1, max_repeats, n))
        return bad(a + " " + q(s) + ": not a whole number from 1 to " + std::to_string(max_repeats));
      p.repeats = static_cast<int>(n);
    } else if (a == "--csv" || a == "--json" || a == "--ravelor" || a == "--plomet" ||
               a == "--workdir" || a == "--plot" || a == "--html") {
      std::string& out = a == "--csv"       ? p.csv
                         : a == "--json"    ? p.json
                         : a == "--ravelor" ? p.ravelor
                         : a == "--plomet"  ? p.plomet
                         : a == "--plot"    ? p.plot
                         : a == "--html"    ? p.html
                                            : p.workdir;
      if (!value(out) || out.empty())
        return bad(a + (a == "--workdir" ? " needs a folder"
                        : a == "--plot"  ? " needs a prefix for the charts' files"
                                         : " needs a file name"));
    } else if (a == "--seconds" || a == "--ramp") {
      std::string v;
      std::int64_t n = 0;
      const bool secs = a == "--seconds";
      if (!value(v)) return bad(a + (secs ? " needs the seconds a run should last" : " needs the seconds to leave out"));
      if (!whole(v, secs ? 1 : 0, max_seconds, n))
        return bad(a + " " + q(v) + ": not a whole number of seconds from " + (secs ? "1" : "0") + " to " +
                   std::to_string(max_seconds));
      (secs ? p.seconds : p.ramp) = n;
    } else if (a == "--slot") {
      // The records keep slots of their own width, which the latency over
      // time groups whole.
      std::string v;
      std::int64_t n = 0;
      const std::int64_t unit = rec::default_slot_ms, most = max_seconds * 1000;
      if (!value(v)) return bad(a + " needs the ms of each slot of the latency over time");
      if (!whole(v, unit, most, n) || n % unit)
        return bad(a + " " + q(v) + ": not a whole number of ms from " + std::to_string(unit) + " to " +
                   std::to_string(most) + " in steps of " + std::to_string(unit) + ", the records' slots");
      p.slot_ms = n;
    } else if (a == "--run-timeout") {
      std::string v;
      std::int64_t n = 0;
      if (!value(v)) return bad(a + " needs the seconds a run may take on every host");
      if (!whole(v, 1, max_seconds, n))
        return bad(a + " " + q(v) + ": not a whole number of seconds from 1 to " + std::to_string(max_seconds));
      p.run_timeout = n;
    } else if (a == "--bs" || a == "--read" || a == "--rand") {
      std::string v;
      const bool bs = a == "--bs";
      if (!value(v))
        return bad(a + (bs ? " needs a list of block sizes, such as 4k,64k,1m"
                           : " needs a list of percentages, such as 0,70,100"));
      const bool ok = bs ? parse_sizes(v, p.sizes, err)
                         : parse_percents(v, a == "--read" ? "read percentage" : "random percentage",
                                          a == "--read" ? p.reads : p.rands, err);
      if (!ok) return bad(a + " " + q(v) + ": " + err);
    } else if (a == "--yes" && flag()) {
      p.yes = true;
    } else if (a == "--keep-records" && flag()) {
      p.keep = true;
    } else if (a == "--verify" && flag()) {
      p.verify = true;
    } else if ((a == "-h" || a == "--help") && flag()) {
      help = true;
    } else if ((a == "-V" || a == "--version") && flag()) {
      ver = true;
    } else {
      return bad("unknown option " + q(has_val ? a + "=" + val : a) + " (see --help)");
    }
  }
  if (help) {
    r.what = outcome::help;
    return r;
  }
  if (ver) {
    r.what = outcome::version;
    return r;
  }
  if (!parse_counts(copies, p.copies, err)) return bad("--copies " + q(copies) + ": " + err);
  // A ramp as long as the runs leaves nothing after it to judge.
  if (p.seconds > 0 && p.ramp >= p.seconds)
    return bad("--ramp " + std::to_string(p.ramp) + " leaves nothing of runs of --seconds " +
               std::to_string(p.seconds) + ": a ramp must be shorter than the runs");
  constexpr std::size_t fields = rav::workload_fields;
  if (pos.size() < rav::copy_min_args)
    return bad("a workload of " + std::to_string(fields) + " values and at least one device are needed, got " +
               std::to_string(pos.size()) + " argument" + (pos.size() == 1 ? "" : "s") + " (see --help)");
  if (pos.size() > fields + rav::max_devs)
    return bad("at most " + std::to_string(rav::max_devs) + " devices, got " +
               std::to_string(pos.size() - fields));
  // A sweep of no operations measures nothing: the worker's iters from 1.
  const rav::field& fi = rav::fields[rav::at(rav::fid::iters)];
  const std::string& it = pos[rav::at(rav::fid::iters)];
  std::int64_t iters = 0;
  if (!whole(it, 1, static_cast<std::int64_t>(fi.hi), iters))
    return bad(fi.name + (" " + q(it)) + " is not a whole number from 1 to " + std::to_string(fi.hi));
  // A block size as users type it ("64k"); the driver gets plain decimals.
  std::string& bs = pos[rav::at(rav::fid::blksz)];
  std::uint32_t bytes = 0;
  if (!parse_size(bs, bytes, err)) return bad(rav::fields[rav::at(rav::fid::blksz)].name + (" " + err));
  bs = std::to_string(bytes);
  // The rest as the worker reads it, plain decimals in range: refused here,
  // before any run, and so never written into a row as given.
  std::vector<const char*> argv = {rav::worker_file};
  for (const std::string& a : pos) argv.push_back(a.c_str());
  if (!rav::read_given(static_cast<int>(argv.size()), argv.data(), p.workload, err)) return bad(err);
  p.devs.assign(pos.begin() + fields, pos.end());
  if (const std::string no = refusal(p); !no.empty()) return bad(no);
  r.what = outcome::run;
  return r;
}

std::string usage(const std::string& program, const std::string& about) {
  return "usage: " + program + " [options] " + rav::field_names() + " <dev> [devs...]\n"
         "       " + program + " plot FILE.csv|FILE.jsonl --plot PREFIX\n"
         "       " + program + " compare A B [C ...] [--json] [--plot PREFIX]\n"
         "             [--fail-if-slower P%] [--fail-if-p99-up P%]\n"
         "       " + program + " report [LABEL=]FILE... -o REPORT.html\n"
         "\n" + about +
         "\n"
         "  -c, --copies LIST   copy counts: a list such as 1,2,4,8, a range that\n"
         "                      doubles such as 1-64, or both (1 to 254; default 1-64)\n"
         "  -r, --repeats N     runs per count (default 3)\n"
         "      --bs LIST       block sizes in place of blksz, such as 4k,64k,1m (bytes,\n"
         "                      or k, m, g for KiB, MiB, GiB: powers of 1024; blksz\n"
         "                      takes them too); begin_blk and end_blk, in blocks of\n"
         "                      blksz, are the bytes every size covers\n"
         "      --read LIST     read percentages in place of read%, such as 0,70,100\n"
         "      --rand LIST     random percentages in place of rand%\n"
         "                      With any of the three the sweep is a matrix: every\n"
         "                      combination with every count, each repeat round in\n"
         "                      an order shuffled from the seed\n"
         "      --yes           run a matrix of more than 10000 runs\n"
         "      --csv FILE      append a row per run to FILE, with a header if it is new\n"
         "      --json FILE     append a JSON object per run to FILE, one a line\n"
         "      --plot PREFIX   draw with gnuplot once the sweep is done, each as .png and\n"
         "                      .svg: PREFIX-throughput, PREFIX-latency,\n"
         "                      PREFIX-distribution, and PREFIX-time where the\n"
         "                      records have time slots; a matrix of several block\n"
         "                      sizes heat maps too, for each read and random\n"
         "                      percentage R and D: PREFIX-heatmap-Rread-Drand-ops,\n"
         "                      -mibs and -p99; and where the records have latency\n"
         "                      over time, of each count's median run by ops/s,\n"
         "                      PREFIX-lattime-C (p50, p99 and max against seconds,\n"
         "                      the ramp shaded) and PREFIX-latheat-C (its heat map:\n"
         "                      each slot's share of operations by latency), C the\n"
         "                      copies\n"
         "      --html FILE     write the report of the sweep's rows to FILE, a new file,\n"
         "                      once the sweep is done (a failed or stopped one's too):\n"
         "                      one HTML page, as the report form makes\n"
         "      --seconds S     runs of S seconds: two first runs of each count (a\n"
         "                      warm-up, not counted), of the given iters and of half S,\n"
         "                      measure the copies' pace, and each run takes the iters\n"
         "                      the pace of the runs before it says last S seconds\n"
         "                      (at least the given iters)\n"
         "      --ramp S        leave the first S seconds of every run out of the\n"
         "                      records' mean and max latency and the steady judgement\n"
         "      --slot MS       the latency over time in the JSON lines in slots of MS\n"
         "                      ms, a multiple of the records' 100 (default 100); a\n"
         "                      run's last slot holds what is left of it\n"
         "      --verify        the copies check every sector they read (PLOMET_VERIFY=1):\n"
         "                      a run with a sector that fails its check fails, and\n"
         "                      each row counts the sectors checked and failed; every\n"
         "                      block size run is then a multiple of 512 bytes\n"
         "      --run-timeout S with several hosts, give up on a run that some host has\n"
         "                      not finished in S seconds: name those hosts, remove the\n"
         "                      folders, status 1 (default: 100 s past the time the\n"
         "                      run should take, as the last run's pace or --seconds say)\n"
         "      --ravelor FILE  the driver (default: ravelor.exe beside this program,\n"
         "                      else in ../lib/ravelor from it, as installed)\n"
         "      --plomet FILE   the worker (default: plomet.exe, found the same way)\n"
         "      --workdir DIR   where the runs' folders are made (default: the system's\n"
         "                      temporary folder); they are removed afterwards\n"
         "      --keep-records  keep the records of each run there, and say where\n"
         "  -h, --help          this text\n"
         "  -V, --version       the version\n"
         "\n"
         "The second form draws the charts from the rows an earlier sweep wrote, a line\n"
         "for each workload in them: from its CSV (FILE.csv) the throughput and latency,\n"
         "from its JSON lines (FILE.jsonl) all of them; and the heat maps of each workload\n"
         "family of several block sizes (runs alike but for their read and random\n"
         "percentages, block size and copies, over the same bytes). Where a file holds\n"
         "more than one such family, each one's are PREFIX-heatmap-F-Rread-Drand-...,\n"
         "F its number from 1 in the order the file has them. Where the runs are of\n"
         "several workloads, the latency charts are PREFIX-lattime-W-C and\n"
         "PREFIX-latheat-W-C, W the workload's number from 1 in the charts' order.\n"
         "\n"
         "The third form compares sweeps' files (A, B, ...: FILE.csv, FILE.jsonl or\n"
         "LABEL=FILE), each after the first with the first, the baseline. Rows pair by\n"
         "read and random percentage, block size, region and copies; not by device, seed\n"
         "or iters, which are said where they differ, as are the kernel, CPU, device\n"
         "model, the sweep's version and its --verify, --seconds, --ramp and buffered or\n"
         "direct transfers. Rows of one side alone are listed, failed runs counted and\n"
         "left out. For each pair, the ratio to the baseline of ops/s, MiB/s, p50 and\n"
         "p99 with a 95% interval: the ratio of the geometric means of the runs'\n"
         "figures, its interval Welch's t interval on their logarithms, mapped back;\n"
         "\"real\" only where it excludes 1, and none with one run a side.\n"
         "      --fail-if-slower P%  status 1 where a pair's ops/s interval lies wholly\n"
         "                      below 1 - P, naming the rows\n"
         "      --fail-if-p99-up P%  status 1 where a pair's p99 interval lies wholly\n"
         "                      above 1 + P, naming the rows\n"
         "      --json          a JSON line per pair and per row of one side alone\n"
         "      --plot PREFIX   PREFIX-throughput and -latency of every side, and\n"
         "                      PREFIX-ratio, the ratios with their intervals\n"
         "It ends with status 2 where a file cannot be read or nothing in it pairs.\n"
         "\n"
         "The fourth form makes one HTML page of the rows earlier sweeps wrote (CSV or\n"
         "JSON lines): what was measured, with what command line, where and when, the\n"
         "table of every count and run with its verdicts and the device's view, and\n"
         "the charts, drawn into the page; given several files, each compared with the\n"
         "first as compare does. The page holds no script and fetches nothing: it reads\n"
         "offline, prints, and goes into a ticket whole. REPORT.html must be new.\n"
         "\n"
         "Exit status: 0 if every run was good, 1 if any failed, 2 for bad options;\n"
         "of report, 0 with the page written, 2 for bad arguments, a file that is no\n"
         "sweep's or a REPORT.html there already, 1 where it cannot be written.\n";
}

std::string version(const std::string& program) { return program + " " + RAVELOR_VERSION + "\n"; }

}  // namespace sweep
