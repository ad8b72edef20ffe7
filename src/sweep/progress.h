// The line that shows, on a terminal, how far a sweep has got.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/iocount.h"
#include "sweep/cell.h"

namespace sweep {

// What the line says of the run under way.
struct step_shown {
  int copies = 0, repeat = 0, repeats = 0;  // repeat 0: a warm-up of --seconds
  std::string cell;                         // a matrix's cell but its copies, "70% reads, 0% random, 64 KiB"; "" none
  int place = 0, cells = 0;                 // the cell's place in its round from 1, and a round's cells
  int done = 0, total = 0;                  // steps done, and all of them
  double elapsed_s = 0;
  double left_s = -1;   // the time left; below 0 not known
  bool starting = false;  // within the run's start allowance: its copies wait
  double ops = -1;      // the run's operations a second now; below 0 not known
  std::string host;     // whose copies those are, with several hosts; "" alone
};

// "copies 8, run 2 of 3: step 5 of 21, 15234 ops/s, 0:12 elapsed, about
// 0:40 left": the step under way, the steps done and all of them, the
// run's rate (on the lead host, named, with several) or "starting", the
// time. Within `width` columns less one, where that is more than 0 (a
// line that fills a terminal's last column wraps on some): the steps go
// first, then the elapsed time, then the end is cut.
std::string progress_text(const step_shown& s, int width = 0);

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double s);

// The warm-up runs of each count with --seconds: one of the given iters,
// which says little but the pace's order, and one sized from it to last
// half the seconds, whose pace sets the first counted run's iters.
inline constexpr int warm_runs = 2;

// A step of the sweep as planned: its copies' work (copies x iters), or
// the seconds its window is to last (a run of --seconds, above 0).
struct step_plan {
  double work = 0, secs = 0;
};
// The steps in the order the sweep runs them, `order` over `cells`: a
// warm-up (repeat 0) its warm_runs runs, each run of `iters` per copy or
// of `seconds`.
std::vector<step_plan> steps_of(const std::vector<visit>& order, const std::vector<cell>& cells,
                                std::int64_t seconds, std::int32_t iters);

// The seconds the steps `plan` take where each lasts its seconds and
// `allowance`: of runs of --seconds, the time a sweep will take.
double planned_s(const std::vector<step_plan>& plan, double allowance);

// The seconds left of the steps `plan`, of which the first took.size()
// were done, each in those seconds of wall time, and the one after them
// has run `in_s`. A step takes `allowance` and its length: its seconds
// at the pace the done steps of seconds kept (as planned before one is
// done), or its work at the pace of the done steps of work; the step
// under way what of that it has not had yet. Below 0 while a step of work
// is to come and none with work is done.
double time_left(const std::vector<step_plan>& plan, const std::vector<double>& took, double in_s,
                 double allowance);

// Operations a second over `secs` between two readings of the copies'
// counters, by the copies in both (one that began or ended between them
// adds nothing). Below 0 when no copy is in both, or none has a count
// (a system that keeps none says 0).
double ops_rate(const std::vector<plat::io_count>& before, const std::vector<plat::io_count>& now, double secs);

// What redraws the line in place over one `shown` characters long, and
// what erases it (leaving the cursor at the line's start); both set
// `shown` to what is on the line now.
std::string redraw(const std::string& text, std::size_t& shown);
std::string erase(std::size_t& shown);

// The line on standard error, only when it is a terminal.
class progress {
 public:
  // The steps of steps_of. `host` names this host's copies with several
  // hosts.
  progress(const std::vector<visit>& order, const std::vector<cell>& cells, int repeats, std::int64_t seconds,
           std::int32_t iters, const std::string& host, bool on);
  ~progress() { clear(); }
  progress(const progress&) = delete;
  progress& operator=(const progress&) = delete;
  bool on() const { return on_; }
  // The run about to begin; `done` steps are behind it. In a matrix
  // `cell` names its cell, the `place`th of a round's `cells`.
  void show(int copies, int repeat, int done, const std::string& cell = "", int place = 0, int cells = 0);
  // During the run: the line again, with the rate of the copies the
  // process `driver` started.
  void tick(std::int64_t driver);
  // Before anything else is written to the terminal.
  void clear();

 private:
  double secs() const;
  void draw();

  std::vector<step_plan> plan_;
  std::vector<double> starts_;         // when each step began
  int repeats_;
  std::string host_;
  bool on_;
  std::size_t shown_ = 0;
  std::chrono::steady_clock::time_point start_;
  step_shown now_;
  double began_s_ = 0;                 // when the run under way began
  std::vector<plat::io_count> last_;   // its copies' counts at the last tick
  double last_s_ = -1;                 // when; below 0 none yet
};

}  // namespace sweep
