#include "sweep/progress.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "common/run.h"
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

namespace {

std::string text(const step_shown& s, bool steps, bool elapsed) {
  // Repeat 0 is a warm-up of --seconds.
  const std::string run =
      s.repeat == 0 ? "warm-up" : "run " + std::to_string(s.repeat) + " of " + std::to_string(s.repeats);
  std::string t = (s.cell.empty() ? "" : s.cell + ", ") + "copies " + std::to_string(s.copies) + ", " + run;
  std::string rest;
  if (steps && s.cells > 0) rest += "cell " + std::to_string(s.place) + " of " + std::to_string(s.cells) + ", ";
  if (steps) rest += "step " + std::to_string(s.done + 1) + " of " + std::to_string(s.total);
  // The copies wait out the start allowance before their first operation:
  // no rate then, which would read as a stall.
  if (s.starting) {
    rest += (rest.empty() ? "" : ", ") + std::string("starting");
  } else if (s.ops >= 0 && std::isfinite(s.ops)) {
    char b[64];
    std::snprintf(b, sizeof b, "%.0f ops/s", s.ops);
    rest += (rest.empty() ? "" : ", ") + std::string(b) + (s.host.empty() ? "" : " on " + s.host);
  }
  if (elapsed) rest += (rest.empty() ? "" : ", ") + clock_text(s.elapsed_s) + " elapsed";
  if (s.left_s >= 0 && std::isfinite(s.left_s))
    rest += (rest.empty() ? "about " : ", about ") + clock_text(s.left_s) + " left";
  return rest.empty() ? t : t + ": " + rest;
}

}  // namespace

std::string progress_text(const step_shown& s, int width) {
  const std::size_t room = width > 1 ? static_cast<std::size_t>(width - 1) : 0;
  std::string t = text(s, true, true);
  if (room == 0 || t.size() <= room) return t;
  if ((t = text(s, false, true)).size() <= room) return t;
  if ((t = text(s, false, false)).size() <= room) return t;
  return t.substr(0, room);
}

std::vector<step_plan> steps_of(const std::vector<visit>& order, const std::vector<cell>& cells,
                                std::int64_t seconds, std::int32_t iters) {
  std::vector<step_plan> v;
  for (const visit& s : order) {
    const double work = static_cast<double>(cells[s.cell].copies) * iters;
    if (s.repeat == 0) {
      v.push_back({work, 0});
      v.push_back({0, static_cast<double>(seconds) / 2});
    } else {
      v.push_back(seconds > 0 ? step_plan{0, static_cast<double>(seconds)} : step_plan{work, 0});
    }
  }
  return v;
}

double planned_s(const std::vector<step_plan>& plan, double allowance) {
  double s = 0;
  for (const step_plan& p : plan) s += allowance + p.secs;
  return s;
}

double time_left(const std::vector<step_plan>& plan, const std::vector<double>& took, double in_s,
                 double allowance) {
  const std::size_t d = std::min(took.size(), plan.size());
  double work = 0, work_s = 0, secs = 0, secs_s = 0;
  for (std::size_t i = 0; i < d; ++i) {
    const double io = std::max(0.0, took[i] - allowance);
    if (plan[i].secs > 0) {
      secs += plan[i].secs;
      secs_s += io;
    } else {
      work += plan[i].work;
      work_s += io;
    }
  }
  const double secs_pace = secs > 0 ? secs_s / secs : 1;
  double left = 0;
  for (std::size_t i = d; i < plan.size(); ++i) {
    double len = allowance;
    if (plan[i].secs > 0) {
      len += plan[i].secs * secs_pace;
    } else if (plan[i].work > 0) {
      if (!(work > 0)) return -1;
      len += plan[i].work * work_s / work;
    }
    left += i == d ? std::max(0.0, len - in_s) : len;
  }
  return left;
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

progress::progress(const std::vector<visit>& order, const std::vector<cell>& cells, int repeats,
                   std::int64_t seconds, std::int32_t iters, const std::string& host, bool on)
    : plan_(steps_of(order, cells, seconds, iters)), repeats_(repeats), host_(host),
      on_(on && plat::err_terminal()), start_(std::chrono::steady_clock::now()) {}

double progress::secs() const {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
}

void progress::show(int copies, int repeat, int done, const std::string& cell, int place, int cells) {
  if (!on_) return;
  began_s_ = secs();
  starts_.resize(static_cast<std::size_t>(std::max(done, 0)), began_s_);
  starts_.push_back(began_s_);
  last_s_ = -1;
  now_ = step_shown{};
  now_.copies = copies;
  now_.repeat = repeat;
  now_.repeats = repeats_;
  now_.cell = cell;
  now_.place = place;
  now_.cells = cells;
  now_.done = done;
  now_.total = static_cast<int>(plan_.size());
  now_.starting = true;
  draw();
}

void progress::tick(std::int64_t driver) {
  if (!on_) return;
  std::vector<plat::io_count> counts;
  const double at = secs();
  if (!plat::children_io(driver, counts)) counts.clear();
  // A rate only over a tick wholly after the start allowance.
  now_.starting = !(last_s_ >= began_s_ + rav::start_allowance);
  if (last_s_ >= 0) now_.ops = ops_rate(last_, counts, at - last_s_);
  last_ = std::move(counts);
  last_s_ = at;
  draw();
}

void progress::draw() {
  const double at = secs();
  std::vector<double> took;
  for (std::size_t i = 0; i + 1 < starts_.size(); ++i) took.push_back(starts_[i + 1] - starts_[i]);
  now_.elapsed_s = at;
  now_.left_s = time_left(plan_, took, at - began_s_, rav::start_allowance);
  // The host is a name of the user's: shown escaped, as every name,
  // before the line is fitted to the terminal.
  now_.host = rav::escaped(host_);
  std::fputs(redraw(progress_text(now_, plat::err_columns()), shown_).c_str(), stderr);
  std::fflush(stderr);
}

void progress::clear() {
  if (!on_ || shown_ == 0) return;
  std::fputs(erase(shown_).c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace sweep
