#include "sweep/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/text.h"
#include "platform/terminal.h"

namespace sweep {

std::string clock_text(double s) {
  const long long t = std::isfinite(s) && s > 0 ? std::llround(s) : 0;
  char b[64];
  if (t >= 3600)
    std::snprintf(b, sizeof b, "%lld:%02lld:%02lld", t / 3600, t / 60 % 60, t % 60);
  else
    std::snprintf(b, sizeof b, "%lld:%02lld", t / 60, t % 60);
  return b;
}

std::string progress_text(const step_shown& s) {
  // Repeat 0 is the warm-up of --seconds.
  const std::string run =
      s.repeat == 0 ? "warm-up" : "run " + std::to_string(s.repeat) + " of " + std::to_string(s.repeats);
  std::string t = "copies " + std::to_string(s.copies) + ", " + run + ": step " + std::to_string(s.done + 1) +
                  " of " + std::to_string(s.total) + ", ";
  if (s.ops >= 0 && std::isfinite(s.ops)) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f ops/s", s.ops);
    t += b + (s.host.empty() ? "" : " on " + s.host) + ", ";
  }
  t += clock_text(s.elapsed_s) + " elapsed";
  if (s.left_s >= 0 && std::isfinite(s.left_s)) t += ", about " + clock_text(s.left_s) + " left";
  return t;
}

double time_left(const std::vector<double>& work, int done, double done_s, double now_s) {
  const std::size_t d = std::min(static_cast<std::size_t>(std::max(done, 0)), work.size());
  double behind = 0, ahead = 0;
  for (std::size_t i = 0; i < work.size(); ++i) {
    if (i < d) behind += work[i];
    if (i > d) ahead += work[i];
  }
  if (!(behind > 0)) return -1;
  const double pace = done_s / behind;
  const double current = d < work.size() ? std::max(0.0, work[d] * pace - (now_s - done_s)) : 0;
  return ahead * pace + current;
}

double ops_rate(const std::vector<plat::io_count>& before, const std::vector<plat::io_count>& now, double secs) {
  if (!(secs > 0)) return -1;
  double ops = 0;
  bool both = false, counted = false;
  for (const plat::io_count& n : now) {
    for (const plat::io_count& b : before) {
      if (b.id != n.id) continue;
      both = true;
      counted = counted || n.ops > 0;
      if (n.ops > b.ops) ops += static_cast<double>(n.ops - b.ops);
      break;
    }
  }
  return both && counted ? ops / secs : -1;
}

std::string redraw(const std::string& text, std::size_t& shown) {
  // Blanks over what is left of a longer line; no terminal codes, which a
  // Windows console may not read.
  std::string s = "\r" + text;
  if (shown > text.size()) s += std::string(shown - text.size(), ' ') + "\r" + text;
  shown = text.size();
  return s;
}

std::string erase(std::size_t& shown) {
  if (shown == 0) return "";
  const std::string s = "\r" + std::string(shown, ' ') + "\r";
  shown = 0;
  return s;
}

progress::progress(const std::vector<int>& copies, int repeats, bool warm, std::int32_t iters,
                   const std::string& host, bool on)
    : repeats_(repeats), host_(host), on_(on && plat::err_terminal()), start_(std::chrono::steady_clock::now()) {
  for (const int c : copies) {
    for (int r = warm ? 0 : 1; r <= repeats; ++r) {
      copies_.push_back(c);
      warm_.push_back(r == 0);
      iters_.push_back(iters);
    }
  }
}

double progress::secs() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void progress::runs_take(int from, std::int32_t iters) {
  for (std::size_t i = from > 0 ? static_cast<std::size_t>(from) : 0; i < iters_.size(); ++i)
    if (!warm_[i]) iters_[i] = iters;
}

void progress::show(int copies, int repeat, int done) {
  if (!on_) return;
  began_s_ = secs();
  last_s_ = -1;
  now_ = step_shown{};
  now_.copies = copies;
  now_.repeat = repeat;
  now_.repeats = repeats_;
  now_.done = done;
  now_.total = static_cast<int>(copies_.size());
  draw();
}

void progress::tick(std::int64_t driver) {
  if (!on_) return;
  std::vector<plat::io_count> counts;
  const double at = secs();
  if (!plat::children_io(driver, counts)) counts.clear();
  if (last_s_ >= 0) now_.ops = ops_rate(last_, counts, at - last_s_);
  last_ = std::move(counts);
  last_s_ = at;
  draw();
}

void progress::draw() {
  std::vector<double> work;
  for (std::size_t i = 0; i < copies_.size(); ++i) work.push_back(copies_[i] * iters_[i]);
  const double at = secs();
  now_.elapsed_s = at;
  now_.left_s = time_left(work, now_.done, began_s_, at);
  now_.host = host_;
  // The host is a name of the user's: shown escaped, as every name.
  std::fputs(redraw(rav::escaped(progress_text(now_)), shown_).c_str(), stderr);
  std::fflush(stderr);
}

void progress::clear() {
  if (!on_ || shown_ == 0) return;
  std::fputs(erase(shown_).c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace sweep
