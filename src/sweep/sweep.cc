#include "sweep/sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>
#include <utility>

#include "platform/command.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/host.h"
#include "record/record.h"
#include "common/run.h"
#include "common/workload.h"
#include "sweep/bound.h"
#include "sweep/charts.h"
#include "sweep/csv.h"
#include "sweep/expand.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/jsonl.h"
#include "sweep/origin.h"
#include "sweep/plot.h"
#include "sweep/progress.h"
#include "sweep/judge.h"
#include "sweep/tally.h"
#include "sweep/saturation.h"
#include "sweep/say.h"
#include "sweep/spell.h"
#include "sweep/table.h"
#include "sweep/workdir.h"

namespace sweep {

namespace {

bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Removes a run's folder, or all of it but its records.
bool clear(const std::string& dir, bool keep) {
  if (!keep) return plat::remove_tree(dir);
  std::vector<std::string> names;
  plat::list_dir(dir, names);
  bool ok = true;
  for (const std::string& n : names)
    if (n != "records") ok = plat::remove_tree(plat::join(dir, n)) && ok;
  return ok;
}

// One run on this host, in a folder of its own holding the two programs,
// with the copies' records in a folder below it.
// `offset` is this host's wall clock less the lead host's; `tick` is called
// each second of it; `first` at once if the sweep is told to stop
// meanwhile.
host_run run_here(const plan& p, const setup& s, int copies, int repeat, std::int32_t iters,
                  std::int64_t offset, const plat::ticker& tick, const std::function<void()>& first) {
  host_run h;
  h.host = s.host;
  h.procs = static_cast<int>(std::thread::hardware_concurrency());
  rav::given w = p.workload;
  w.set(rav::at(rav::fid::iters), static_cast<std::uint64_t>(iters));
  h.args = rav::copy_args(w, s.devs);
  h.time_ns = plat::wall_ns();
  const std::string dir = plat::join(s.dir, std::to_string(copies) + "-copies-" + std::to_string(repeat));
  const std::string recs = plat::join(dir, "records");
  const std::string driver = plat::join(dir, rav::driver_file);
  const std::string worker = plat::join(dir, rav::worker_file);
  std::string why;
  bool exists = false;
  if (!plat::make_dir(dir, exists, why) || !plat::make_dir(recs, exists, why)) {
    h.problem = "cannot make the folder " + dir + ": " + why;
  } else if (!plat::link_or_copy(s.ravelor, driver, why)) {
    h.problem = "cannot put " + s.ravelor + " in " + dir + ": " + why;
  } else if (!plat::link_or_copy(s.plomet, worker, why)) {
    h.problem = "cannot put " + s.plomet + " in " + dir + ": " + why;
  } else {
    const std::vector<std::string> args = rav::driver_args(w, copies, s.devs);
    h.time_ns = plat::wall_ns();
    // Checked data exactly where --verify asks for it, whatever the
    // sweep's own environment says: the rows say which runs were checked.
    // The hosts' copies stamp their runs by the lead host's clock.
    plat::outcome o = plat::run(driver, args, dir,
                                {{rec::records_env, recs},
                                 {rec::verify_env, "1", !p.verify},
                                 {rec::clock_env, std::to_string(offset), !p.verify}},
                                tick, first);
    if (!o.started) h.problem = "cannot run ravelor.exe: " + o.why;
    h.status = o.status;
    h.ended = o.ended;
    h.out = std::move(o.out);
    std::vector<std::string> names;
    plat::list_dir(recs, names);
    // A copy writes its record under another name first: only whole
    // records end in .json.
    for (const std::string& n : names) {
      std::string text;
      if (!ends_with(n, ".json")) continue;
      if (!plat::read_file(plat::join(recs, n), text)) text.clear();
      h.records.emplace_back(n, std::move(text));
    }
  }
  clear(dir, p.keep);
  return h;
}

// Removes the sweep's folder, or all of it but the records; false if
// something is left.
bool tidy(const plan& p, const setup& s) {
  if (!p.keep) return plat::remove_tree(s.dir);
  bool ok = true;
  std::vector<std::string> runs;
  plat::list_dir(s.dir, runs);
  for (const std::string& r : runs) ok = clear(plat::join(s.dir, r), true) && ok;
  return ok;
}

// The same at the end, saying what it kept or left; what a run could not
// remove at once (a program's file still held) has a second chance here.
void finish(const plan& p, const setup& s) {
  const bool ok = tidy(p, s);
  if (p.keep) say("records kept in " + s.dir);
  if (!ok) say("could not remove all of " + s.dir);
}

// The sweep's folder and, on the next line, its mark, for the lead host
// to remove it should this host hang; "" where it is not marked (records
// kept are the user's).
std::string marked(const plan& p, const setup& s) {
  std::string mark;
  if (p.keep || !plat::read_file(plat::join(s.dir, mark_file), mark)) return "";
  return s.dir + "\n" + mark;
}

// Removes the folder of another host's sweep that `theirs` names, if it is
// there, marked as that sweep's own.
void remove_theirs(const std::string& theirs) {
  const std::size_t nl = theirs.find('\n');
  if (nl == std::string::npos) return;
  const std::string dir = theirs.substr(0, nl);
  std::string mark;
  if (plat::read_file(plat::join(dir, mark_file), mark) && mark == theirs.substr(nl + 1)) plat::remove_tree(dir);
}

}  // namespace

int answer(const parsed& o, const hosts& h) {
  if (!h.lead()) return o.what == outcome::bad ? 2 : 0;
  switch (o.what) {
    case outcome::help:
      put(stdout, usage(program(), h.about()));
      return 0;
    case outcome::version:
      put(stdout, version(program()));
      return 0;
    default:
      put(stderr, o.error + "\n");
      return 2;
  }
}

int refuse(const std::string& why, const hosts& h) {
  if (h.count() == 1)
    say(why);
  else
    say(this_host() + ": " + why);
  return 2;
}

// A program of the tool: beside the companion (a build, an unpacked zip),
// else in ../lib/ravelor (installed: the driver finds its worker only in
// its own folder, so the two sit together there); named beside if neither.
std::string tool(const std::string& here, const char* name) {
  const std::string beside = plat::join(here, name);
  if (plat::is_file(beside)) return beside;
  const std::string lib = plat::join(plat::join(plat::join(here, ".."), "lib"), "ravelor");
  const std::string installed = plat::join(lib, name);
  return plat::is_file(installed) ? installed : beside;
}

// Why the rows cannot go into CSV file `name`, or "": its header is not
// this version's, and rows of other columns under it would be read
// wrongly. A FIFO or a device is a stream, with no header of ours to read.
std::string csv_mismatch(const std::string& name) {
  const std::string head = csv_head();
  std::string text;
  // As much as this version's header and a carriage return: a file of any
  // size is told by its start.
  if (!plat::is_file(name) || !plat::read_start(name, head.size() + 1, text)) return "";
  std::string first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();  // Windows' text mode
  if (first + "\n" == head) return "";
  return name + " has a header other than this version's (its rows have other columns): start a new CSV file";
}

bool prepare(const plan& p, const char* argv0, bool lead, setup& s, std::string& why) {
  const std::string here = plat::program_dir(argv0);
  s.ravelor = p.ravelor.empty() ? tool(here, rav::driver_file) : plat::absolute(p.ravelor);
  s.plomet = p.plomet.empty() ? tool(here, rav::worker_file) : plat::absolute(p.plomet);
  if (!plat::is_file(s.ravelor)) {
    why = "no driver at " + s.ravelor + " (--ravelor names it)";
    return false;
  }
  if (!plat::is_file(s.plomet)) {
    why = "no worker at " + s.plomet + " (--plomet names it)";
    return false;
  }
  for (const std::string& d : p.devs) s.devs.push_back(plat::absolute(d));
  s.host = this_host();
  const std::string work = p.workdir.empty() ? plat::temp_dir() : plat::absolute(p.workdir);
  if (!plat::is_dir(work)) {
    why = "no folder " + work + " to run in (--workdir names one)";
    return false;
  }
  if (lead) {
    if (!p.plot.empty() && !(why = bad_prefix(p.plot)).empty()) return false;
    if (!p.plot.empty() && (s.gnuplot = find_gnuplot()).empty()) {
      why = no_gnuplot();
      return false;
    }
    // Each opened once, for the whole sweep; the CSV's header first if it
    // is empty, and rows only under this version's header: a CSV refused
    // leaves the JSON lines unmade.
    for (const auto& [name, out] : {std::pair{&p.csv, &s.csv}, std::pair{&p.json, &s.json}}) {
      if (name->empty()) continue;
      if (!out->open(*name, why) || (out == &s.csv && !out->begin(csv_head(), why))) {
        why = "cannot write to " + *name + ": " + why;
        return false;
      }
      if (out == &s.csv && !(why = csv_mismatch(*name)).empty()) return false;
    }
  }
  // Named for the host and process, so that sweeps side by side, or hosts
  // sharing the folder, never meet; a number after it if an old one of a
  // sweep that was killed is in the way. Kept records are the user's: that
  // folder is not marked for a later sweep to remove.
  remove_gone(work, s.host);
  s.work = work;
  const std::string base = folder_name(s.host, plat::self_id());
  for (int k = 1; k <= 100; ++k) {
    s.dir = plat::join(work, k == 1 ? base : base + "-" + std::to_string(k));
    bool exists = false;
    if (plat::make_dir(s.dir, exists, why)) {
      if (p.keep || claim(s.dir, s.host, why)) return true;
      plat::remove_tree(s.dir);
      why = "cannot mark the folder " + s.dir + " as this sweep's: " + why;
      return false;
    }
    if (!exists) {
      why = "cannot make a folder in " + work + ": " + why;
      return false;
    }
  }
  why = "cannot make a folder in " + work + ": " + why;
  return false;
}

namespace {

// One sweep under way: what its steps share, from the heading to the
// charts.
class sweeper {
 public:
  sweeper(const plan& p, const setup& s, hosts& h)
      : p_(p), s_(s), h_(h), lead_(h.lead()), many_(h.count() > 1),
        // The lead host learns the hosts' names first, for the table's host
        // column; the others get none, nor offsets.
        names_(told_apart(h.gather(s.host))), offs_(h.offsets()), theirs_(h.gather(marked(p, s))),
        shown_(p.copies, p.repeats, p.seconds, p.iters(), many_ && !names_.empty() ? names_[0] : "", h.lead()),
        plot_(!p.plot.empty()) {
    if (many_)
      for (const std::string& n : names_) w_ = std::max({w_, n.size(), std::size_t{3}});
    for (const std::int64_t o : offs_) skew_ = std::max(skew_, o < 0 ? -o : o);
  }

  // The title, the hosts' clocks and the table's head.
  void heading() {
    // A stop while the hosts' names were gathered leaves them untold.
    if (plat::stopped()) stop();
    if (!lead_) return;
    const int others = h_.count() - 1;
    const std::string where =
        others > 0 ? s_.host + " and " + std::to_string(others) + (others > 1 ? " other hosts" : " other host")
                   : s_.host;
    put(stdout, title(where, rav::copy_args(p_.workload, s_.devs), p_.repeats));
    if (many_) put(stdout, clocks_line(names_, offs_));
    if (p_.ramp > 0) put(stdout, ramp_line(p_.ramp));
    put(stdout, table_head(w_, p_.verify));
    std::fflush(stdout);
  }

  // Every repeat of one copy count, then its row; with --seconds a
  // warm-up first, which sets the iters of its first run, and each run's
  // window those of the next.
  void count(int copies) {
    std::vector<run_result> runs;
    std::vector<std::vector<run_result>> each(names_.size());
    iters_ = p_.iters();
    if (p_.seconds > 0) warm_up(copies);
    for (int r = 1; r <= p_.repeats; ++r) {
      const std::vector<host_part> parts = run_once(copies, r);
      if (p_.seconds > 0) pace();
      if (!lead_) continue;
      runs.push_back(judge(parts, copies, r, offs_));
      runs.back().about = about_;
      runs.back().asked = {p_.iters(), p_.seconds, p_.ramp};
      over_time(runs.back(), ramp_ns());
      const run_result& all = runs.back();
      good_ = good_ && all.ok;
      if (many_) {
        for (std::size_t i = 0; i < parts.size() && i < each.size(); ++i) {
          each[i].push_back(judge({parts[i]}, copies, r));
          over_time(each[i].back(), ramp_ns());
        }
        warn_clocks(all);
      }
      write_rows(all);
    }
    if (lead_) print_count(runs, each);
  }

  // The saturation point, the folders removed, the charts; the status.
  int close() {
    shown_.clear();
    if (lead_) {
      put(stdout, missed_line(counts_, p_.seconds));
      put(stdout, in_ramp_line(counts_, p_.ramp));
      put(stdout, ends_line(counts_));
      put(stdout, unsteady_line(counts_));
      put(stdout, saturation_line(counts_));
      std::fflush(stdout);
    }
    finish(p_, s_);
    bool drawn = true;
    if (lead_ && plot_) {
      std::string why;
      chart_data d;
      if (!charts_.made(d, why)) {
        // Nothing to draw, which the runs' status says already: the charts
        // never change it.
        say("no charts drawn: no run was good");
      } else {
        drawn = draw(s_.gnuplot, d, p_.plot, why);
        if (!drawn) say("cannot draw the charts: " + why);
      }
    }
    return lead_ && !(good_ && files_ok_ && drawn) ? 1 : 0;
  }

 private:
  std::int64_t ramp_ns() const { return p_.ramp * 1000000000; }
  std::int64_t seconds_ns() const { return p_.seconds * 1000000000; }
  static std::int64_t window(const host_part& h) { return h.sum.last_end - h.sum.first_begin; }

  // Asked to stop, or a wait for the other hosts gave up: the folders
  // go, then this host and the others end.
  [[noreturn]] void stop() {
    shown_.clear();
    const std::string why = h_.why_given_up();
    if (!why.empty()) say(why);
    finish(p_, s_);
    // And those of this host's sweeps that are gone: a rank of this host
    // that was killed outright.
    remove_gone(s_.work, s_.host);
    // The lead host also those it can see of the hosts it gave up on,
    // which hang or were killed: a folder all hosts share.
    if (lead_)
      for (const int i : h_.missing())
        if (i >= 0 && static_cast<std::size_t>(i) < theirs_.size()) remove_theirs(theirs_[static_cast<std::size_t>(i)]);
    h_.stop_all();
    plat::end_stopped();
  }

  // Runs not counted (repeat 0) whose windows on this host set the iters
  // of the count's first run there: each host its own, as its device
  // allows. The first, of the given iters, lasts a few ms and says little
  // but the pace's order, startup and first touches in it; the second,
  // sized from it to last half the seconds, measures the pace. Every host
  // runs both, whatever its own found, for the runs to stay together; a
  // failed one leaves the iters as they were.
  void warm_up(int copies) {
    static_assert(warm_runs == 2, "the steps the progress line plans");
    std::vector<warm_run> seen;
    done_ = window_ = 0;
    for (const std::int64_t want : {seconds_ns() / 2, seconds_ns()}) {
      run_once(copies, 0);
      seen.push_back({iters_, window(mine_), mine_.why});
      if (mine_.why.empty()) iters_ = iters_for(iters_, window(mine_), want, p_.iters());
    }
    if (lead_) warm_line_ = warmup_line(copies, seen, p_.iters(), iters_);
  }

  // The next run's iters from the pace of this host's counted runs of
  // the count so far: all of them, so that one run a busy machine slowed
  // sets the next no more than its share; the warm-up, shorter and in a
  // device's first moments, is left behind once a run has a pace.
  void pace() {
    if (!mine_.why.empty() || window(mine_) <= 0) return;
    done_ += iters_;
    window_ += window(mine_);
    iters_ = iters_for(done_, window_, seconds_ns(), p_.iters());
  }

  // One run on every host together; on the lead host, each host's part.
  // Its wait for the other hosts is bounded by the time it should take.
  std::vector<host_part> run_once(int copies, int r) {
    using steady = std::chrono::steady_clock;
    shown_.show(copies, r, step_++);
    // With --seconds each host has iters of its own: this host's say how
    // much longer or shorter than the last this run should be.
    const limit l = run_limit(expected_ns(pace_, copies, iters_, r > 0 ? p_.seconds : 0), p_.run_timeout);
    const steady::time_point begun = steady::now();
    h_.bound(begun + std::chrono::nanoseconds(l.until_ns), std::chrono::nanoseconds(l.after_last_ns));
    h_.wait_all();
    if (plat::stopped() || h_.gave_up()) stop();
    const steady::time_point start = steady::now();
    // The line redrawn each second of the run, where it is drawn at all.
    const plat::ticker tick = shown_.on() ? plat::ticker([this](std::int64_t id) { shown_.tick(id); }) : nullptr;
    // Stopped in the run: the folders go first, whatever its programs do.
    const auto first = [this] { tidy(p_, s_); };
    mine_ = judge_host(run_here(p_, s_, copies, r, iters_, h_.own_offset(), tick, first), copies, iters_, many_,
                       p_.verify);
    std::vector<host_part> parts = h_.gather(mine_);
    // What each host says of its system and devices, once, after the first
    // run: a file the copies laid out is there by then.
    if (step_ == 1 && !plat::stopped() && !h_.gave_up()) about_ = hosts_json(names_, h_.gather(about_here(s_.devs)));
    if (plat::stopped() || h_.gave_up()) stop();
    // The pace, on the slowest host, for the next run's bound.
    pace_ = {copies, iters_, std::chrono::duration_cast<std::chrono::nanoseconds>(steady::now() - start).count()};
    // Named as in the table, ranks of one host apart.
    for (std::size_t i = 0; i < parts.size(); ++i) parts[i].host = i < names_.size() ? names_[i] : "";
    return parts;
  }

  // The union window of several hosts rests on their clocks' offsets: said
  // once, where they are more than 1% of a run.
  void warn_clocks(const run_result& all) {
    const std::int64_t len = all.sum.last_end - all.sum.first_begin;
    if (!all.ok || warned_ || skew_ * 100 <= len) return;
    shown_.clear();
    std::fprintf(stderr,
                 "%s: warning: the hosts' clocks differ by up to %s ms, more than 1%% of "
                 "a run's %s ms: the figures of all hosts together rest on them\n",
                 program(), ms3(static_cast<double>(skew_)).c_str(), ms3(static_cast<double>(len)).c_str());
    warned_ = true;
  }

  // The run's CSV row and JSON line, and the row kept for the charts.
  void write_rows(const run_result& all) {
    const sweep::row r = row_of(all);
    const std::string row = csv_row(r), line = json_row(r);
    if (plot_) charts_.add(r);
    std::string why;
    for (const auto& [name, out, text] :
         {std::tuple{&p_.csv, &s_.csv, row}, std::tuple{&p_.json, &s_.json, line}}) {
      if (!out->is_open() || out->append(text, why)) continue;
      shown_.clear();
      if (files_ok_) say("cannot write to " + *name + ": " + why);
      files_ok_ = false;
    }
  }

  // The count's row of the table; with several hosts, a row for each and
  // one for all of them.
  void print_count(const std::vector<run_result>& runs, const std::vector<std::vector<run_result>>& each) {
    counts_.push_back(tally(runs));
    shown_.clear();
    if (many_) {
      // A host's failed runs are told once, on the row of all hosts, which
      // names it.
      std::vector<count_row> rows;
      for (std::size_t i = 0; i < each.size(); ++i) {
        rows.push_back(tally(each[i]));
        rows.back().failed.clear();
        put(stdout, table_row(rows.back(), names_[i], w_));
      }
      put(stdout, table_row(counts_.back(), "all", w_));
      put(stdout, hosts_line(names_, rows, w_));
    } else {
      put(stdout, table_row(counts_.back()));
    }
    put(stdout, warm_line_);
    warm_line_.clear();
    put(stdout, busy_line(counts_.back(), w_));
    put(stdout, checks_line(counts_.back(), w_));
    std::fflush(stdout);
  }

  const plan& p_;
  const setup& s_;
  hosts& h_;
  const bool lead_, many_;
  const std::vector<std::string> names_;
  const std::vector<std::int64_t> offs_;
  const std::vector<std::string> theirs_;  // each host's folder and its mark, as marked() says
  std::string about_;        // the hosts' systems and devices, for the JSON lines
  std::size_t w_ = 0;        // the host column's width, with several hosts
  std::int64_t skew_ = 0;    // the largest clock offset
  progress shown_;
  int step_ = 0;
  const bool plot_;
  chart_maker charts_;       // what the charts are drawn from, made of the rows
  std::vector<count_row> counts_;  // of all hosts together
  std::int32_t iters_ = 0;   // of this count's runs on this host
  std::int64_t done_ = 0, window_ = 0;  // the counted runs' iters a copy and windows so far
  host_part mine_;           // this host's part of the last run
  sweep::pace pace_;         // of the last run, for the next one's bound
  std::string warm_line_;    // what the count's warm-up found
  bool warned_ = false, good_ = true, files_ok_ = true;
};

}  // namespace

int run_all(const plan& p, const setup& s, hosts& h) {
  plat::catch_stop();
  sweeper sw(p, s, h);
  sw.heading();
  for (const int copies : p.copies) sw.count(copies);
  return sw.close();
}

}  // namespace sweep
