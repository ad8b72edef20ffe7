#include "sweep/sweep.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>

#include "platform/command.h"
#include "platform/files.h"
#include "platform/interrupt.h"
#include "platform/terminal.h"
#include "platform/host.h"
#include "common/workload.h"
#include "sweep/bound.h"
#include "sweep/cache.h"
#include "sweep/cell.h"
#include "sweep/charts.h"
#include "sweep/csv.h"
#include "sweep/diskview.h"
#include "sweep/gnuplot.h"
#include "sweep/grid.h"
#include "sweep/hostrun.h"
#include "sweep/jsonl.h"
#include "sweep/origin.h"
#include "sweep/plot.h"
#include "sweep/progress.h"
#include "sweep/report.h"
#include "sweep/judge.h"
#include "sweep/tally.h"
#include "sweep/saturation.h"
#include "sweep/say.h"
#include "sweep/spell.h"
#include "sweep/stall.h"
#include "sweep/table.h"
#include "sweep/words.h"
#include "sweep/workdir.h"

namespace sweep {

namespace {

// One sweep under way: what its steps share, from the heading to the
// charts.
class sweeper {
  // A cell's runs so far, of all hosts and of each, and its pace.
  struct cell_state {
    std::vector<run_result> runs;
    std::vector<std::vector<run_result>> each;
    std::int32_t iters = 0;          // of its next run on this host
    std::int64_t done = 0, window = 0;  // its counted runs' iters a copy and windows so far
    std::string warm_line;           // what its warm-up found
  };

 public:
  sweeper(const plan& p, const setup& s, hosts& h)
      : p_(p), s_(s), h_(h), lead_(h.lead()), many_(h.count() > 1),
        // The lead host learns the hosts' names first, for the table's host
        // column; the others get none, nor offsets.
        names_(told_apart(h.gather(s.host))), offs_(h.offsets()), theirs_(h.gather(marked(s.dir, p.keep))),
        cells_(cells_of(p)), order_(schedule(p, cells_.size())),
        shown_(order_, cells_, p.repeats, p.seconds, p.iters(), many_ && !names_.empty() ? names_[0] : "",
               h.lead()),
        plot_(!p.plot.empty()), page_(p.html.empty() ? nullptr : std::make_unique<report_maker>("this sweep")) {
    for (const cell& c : cells_) {
      work_.push_back(workload_of(p, c));
      state_.push_back({});
      state_.back().iters = p.iters();
      state_.back().each.resize(names_.size());
    }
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
    if (p_.matrix())
      put(stdout, matrix_line(p_, cells_.size(),
                              p_.seconds > 0 ? planned_s(steps_of(order_, cells_, p_.seconds, p_.iters()),
                                                         rav::start_allowance)
                                             : -1));
    if (many_) put(stdout, clocks_line(names_, offs_));
    if (p_.ramp > 0) put(stdout, ramp_line(p_.ramp));
    put(stdout, p_.matrix() ? cell_head() : table_head(w_, p_.verify));
    std::fflush(stdout);
  }

  // Every step in the schedule's order. A cell's warm-up with --seconds
  // sets the iters of its first run, and each run's window those of the
  // next; after a cell's last repeat, its row.
  void all() {
    for (const visit& v : order_) {
      const int copies = cells_[v.cell].copies;
      cell_state& c = state_[v.cell];
      if (v.repeat == 0) {
        warm_up(v.cell);
        continue;
      }
      const std::vector<host_part> parts = run_once(v.cell, v.repeat);
      ++ran_;
      if (p_.seconds > 0) pace(c);
      if (!lead_) continue;
      c.runs.push_back(judge(parts, copies, v.repeat, offs_));
      c.runs.back().about = about_;
      c.runs.back().asked = {p_.iters(), p_.seconds, p_.ramp};
      c.runs.back().slot_ns = p_.slot_ms * 1000000;
      over_time(c.runs.back(), ramp_ns());
      const run_result& all = c.runs.back();
      good_ = good_ && all.ok;
      note_disks(all, copies);
      if (many_) {
        for (std::size_t i = 0; i < parts.size() && i < c.each.size(); ++i) {
          c.each[i].push_back(judge({parts[i]}, copies, v.repeat));
          over_time(c.each[i].back(), ramp_ns());
        }
        warn_clocks(all);
      }
      write_rows(all);
      if (v.repeat == p_.repeats) print_count(v.cell);
    }
  }

  // The saturation point, the folders removed, the charts; the status.
  int close() {
    shown_.clear();
    if (lead_) {
      put(stdout, missed_line(counts_, p_.seconds));
      put(stdout, in_ramp_line(counts_, p_.ramp));
      put(stdout, ends_line(counts_));
      put(stdout, unsteady_line(counts_));
      put(stdout, buffered_line(counts_, between_runs(p_)));
      put(stdout, stall_line(stalls_));
      put(stdout, disk_lines(disks_));
      if (p_.matrix()) {
        const lists l = lists_of(p_);
        put(stdout, grid_tables(l.reads, l.rands, l.sizes, l.copies, tallied_, plat::out_columns()));
        put(stdout, grid_saturation(l.reads, l.rands, l.sizes, l.copies, tallied_));
      } else {
        put(stdout, saturation_line(counts_));
      }
      std::fflush(stdout);
    }
    finish(s_.dir, p_.keep);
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
    const bool paged = page();
    return lead_ && !(good_ && files_ok_ && drawn && paged) ? 1 : 0;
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
    finish(s_.dir, p_.keep);
    // And those of this host's sweeps that are gone: a rank of this host
    // that was killed outright.
    remove_gone(s_.work, s_.host);
    // The lead host also those it can see of the hosts it gave up on,
    // which hang or were killed: a folder all hosts share.
    if (lead_)
      for (const int i : h_.missing())
        if (i >= 0 && static_cast<std::size_t>(i) < theirs_.size()) remove_theirs(theirs_[static_cast<std::size_t>(i)]);
    h_.stop_all();
    // The page of the runs done, once the folders are gone.
    page();
    plat::end_stopped();
  }

  // --html's page on the lead host, of the rows there are, a failed or
  // stopped sweep's too; false where it cannot be written.
  bool page() {
    if (!lead_ || !page_) return true;
    std::string why;
    if (plat::write_new(p_.html, report_page({page_->made()}, nullptr), why)) return true;
    say("cannot write the report " + p_.html + ": " + why);
    return false;
  }

  // Runs not counted (repeat 0) whose windows on this host set the iters
  // of the count's first run there: each host its own, as its device
  // allows. The first, of the given iters, lasts a few ms and says little
  // but the pace's order, startup and first touches in it; the second,
  // sized from it to last half the seconds, measures the pace. Every host
  // runs both, whatever its own found, for the runs to stay together; a
  // failed one leaves the iters as they were.
  void warm_up(std::size_t at) {
    static_assert(warm_runs == 2, "the steps the progress line plans");
    std::vector<warm_run> seen;
    cell_state& c = state_[at];
    for (const std::int64_t want : {seconds_ns() / 2, seconds_ns()}) {
      run_once(at, 0);
      seen.push_back({c.iters, window(mine_), mine_.why});
      if (mine_.why.empty()) c.iters = iters_for(c.iters, window(mine_), want, p_.iters());
    }
    if (lead_) c.warm_line = warmup_line(cells_[at].copies, seen, p_.iters(), c.iters);
  }

  // The next run's iters from the pace of this host's counted runs of
  // the count so far: all of them, so that one run a busy machine slowed
  // sets the next no more than its share; the warm-up, shorter and in a
  // device's first moments, is left behind once a run has a pace.
  void pace(cell_state& c) {
    if (!mine_.why.empty() || window(mine_) <= 0) return;
    c.done += c.iters;
    c.window += window(mine_);
    c.iters = iters_for(c.done, c.window, seconds_ns(), p_.iters());
  }

  // One run on every host together; on the lead host, each host's part.
  // Its wait for the other hosts is bounded by the time it should take.
  std::vector<host_part> run_once(std::size_t at, int r) {
    using steady = std::chrono::steady_clock;
    const int copies = cells_[at].copies;
    const std::int32_t iters_ = state_[at].iters;
    if (p_.matrix())
      shown_.show(copies, r, step_, cell_words(cells_[at]), static_cast<int>(ran_ % cells_.size()) + 1,
                  static_cast<int>(cells_.size()));
    else
      shown_.show(copies, r, step_);
    ++step_;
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
    const auto first = [this] { tidy(s_.dir, p_.keep); };
    mine_ = judge_host(run_here(p_, s_, work_[at], copies, r, iters_, h_.own_offset(), tick, first), copies,
                       iters_, many_, p_.verify);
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

  // What the table's notes say of the devices' view: the counts a run of
  // which read the cache, and the devices with no counters (a host's
  // named where there are several), each once.
  void note_disks(const run_result& all, int copies) {
    if (!all.ok) return;
    const auto add = [](auto& v, const auto& x) {
      if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
    };
    if (totals_of(all.disks).from_cache) add(disks_.cached, copies);
    for (const host_disks& h : all.disks)
      for (const std::string& d : h.uncounted) add(disks_.uncounted, many_ ? h.host + ":" + d : d);
  }

  // The run's CSV row and JSON line, and the row kept for the charts.
  void write_rows(const run_result& all) {
    const sweep::row r = row_of(all);
    note(stalls_, r);
    const std::string row = csv_row(r), line = json_row(r);
    if (plot_) charts_.add(r);
    if (page_) page_->add(r);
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
  void print_count(std::size_t at) {
    const cell_state& c = state_[at];
    const std::vector<std::vector<run_result>>& each = c.each;
    counts_.push_back(tally(c.runs));
    shown_.clear();
    if (p_.matrix()) {
      // A matrix's cell in a line; with several hosts, of all of them.
      counts_.back().cell = cell_words(cells_[at]);
      tallied_.push_back({cells_[at], counts_.back()});
      put(stdout, cell_row(tallied_.back()));
      if (many_) {
        std::vector<count_row> rows;
        for (const std::vector<run_result>& e : each) rows.push_back(tally(e));
        put(stdout, hosts_line(names_, rows, 0));
      }
    } else if (many_) {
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
    put(stdout, c.warm_line);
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
  const std::vector<cell> cells_;    // a plain sweep's counts, or a matrix's every combination
  const std::vector<visit> order_;   // the steps, in the order they run
  std::vector<rav::given> work_;     // each cell's workload
  std::vector<cell_state> state_;
  progress shown_;
  int step_ = 0;
  std::size_t ran_ = 0;      // counted runs done
  const bool plot_;
  chart_maker charts_;       // what the charts are drawn from, made of the rows
  std::unique_ptr<report_maker> page_;  // --html's page, made of the rows
  std::vector<count_row> counts_;  // of all hosts together
  stalls stalls_;                  // over every run
  std::vector<tallied> tallied_;   // a matrix's cells, with their counts' rows
  host_part mine_;           // this host's part of the last run
  sweep::pace pace_;         // of the last run, for the next one's bound
  bool warned_ = false, good_ = true, files_ok_ = true;
  disk_notes disks_;
};

}  // namespace

int run_all(const plan& p, const setup& s, hosts& h) {
  plat::catch_stop();
  sweeper sw(p, s, h);
  sw.heading();
  sw.all();
  return sw.close();
}

}  // namespace sweep
