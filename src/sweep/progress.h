// The line that shows, on a terminal, how far a sweep has got.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/iocount.h"

namespace sweep {

// What the line says of the run under way.
struct step_shown {
  int copies = 0, repeat = 0, repeats = 0;  // repeat 0: the warm-up of --seconds
  int done = 0, total = 0;                  // steps done, and all of them
  double elapsed_s = 0;
  double left_s = -1;   // the time left; below 0 not known
  double ops = -1;      // the run's operations a second now; below 0 not known
  std::string host;     // whose copies those are, with several hosts; "" alone
};

// "copies 8, run 2 of 3: step 5 of 21, 15234 ops/s, 0:12 elapsed, about
// 0:40 left": the step under way, the steps done and all of them, the
// run's rate (on the lead host, named, with several), the time.
std::string progress_text(const step_shown& s);

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double s);

// The seconds left of steps whose work is `work` (copies x operations,
// one a step), of which the first `done` were done `done_s` seconds in and
// `now_s` have gone: the work of the steps after the one under way at the
// pace of those done, and what that pace leaves of the one under way (none
// once it has taken longer). Below 0 before a step with work is done.
double time_left(const std::vector<double>& work, int done, double done_s, double now_s);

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
  // The steps: for each count of `copies` in turn, a warm-up of `iters`
  // with `warm`, then `repeats` runs of `iters` until a warm-up says
  // otherwise. `host` names this host's copies with several hosts.
  progress(const std::vector<int>& copies, int repeats, bool warm, std::int32_t iters, const std::string& host,
           bool on);
  ~progress() { clear(); }
  progress(const progress&) = delete;
  progress& operator=(const progress&) = delete;
  bool on() const { return on_; }
  // The run about to begin; `done` steps are behind it.
  void show(int copies, int repeat, int done);
  // The iters of the runs from step `from` on, as a warm-up found them.
  void runs_take(int from, std::int32_t iters);
  // During the run: the line again, with the rate of the copies the
  // process `driver` started.
  void tick(std::int64_t driver);
  // Before anything else is written to the terminal.
  void clear();

 private:
  double secs() const;
  void draw();

  std::vector<int> copies_;
  std::vector<bool> warm_;
  std::vector<double> iters_;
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
