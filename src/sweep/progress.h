// The line that shows, on a terminal, how far a sweep has got.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace sweep {

// "copies 8, run 2 of 3: step 5 of 21, 0:12 elapsed, about 0:40 left":
// the step about to run, the steps done and all of them, and the time
// left at the pace of the steps done (none before the first is done).
std::string progress_text(int copies, int repeat, int repeats, int done, int total, double elapsed_s);

// Seconds as "m:ss", or "h:mm:ss" from an hour on.
std::string clock_text(double s);

// What redraws the line in place over one `shown` characters long, and
// what erases it (leaving the cursor at the line's start); both set
// `shown` to what is on the line now.
std::string redraw(const std::string& text, std::size_t& shown);
std::string erase(std::size_t& shown);

// The line on standard error, only when it is a terminal.
class progress {
 public:
  progress(int total, int repeats, bool on);
  ~progress() { clear(); }
  progress(const progress&) = delete;
  progress& operator=(const progress&) = delete;
  // The run about to begin; `done` steps are behind it.
  void show(int copies, int repeat, int done);
  // Before anything else is written to the terminal.
  void clear();

 private:
  int total_, repeats_;
  bool on_;
  std::size_t shown_ = 0;
  std::chrono::steady_clock::time_point start_;
};

}  // namespace sweep
