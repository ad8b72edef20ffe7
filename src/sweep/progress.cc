#include "sweep/progress.h"

#include <cmath>
#include <cstdio>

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

std::string progress_text(int copies, int repeat, int repeats, int done, int total, double elapsed_s) {
  // Repeat 0 is the warm-up of --seconds.
  const std::string run = repeat == 0 ? "warm-up" : "run " + std::to_string(repeat) + " of " + std::to_string(repeats);
  std::string s = "copies " + std::to_string(copies) + ", " + run + ": step " + std::to_string(done + 1) + " of " +
                  std::to_string(total) + ", " + clock_text(elapsed_s) + " elapsed";
  if (done > 0) s += ", about " + clock_text(elapsed_s / done * (total - done)) + " left";
  return s;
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

progress::progress(int total, int repeats, bool on)
    : total_(total), repeats_(repeats), on_(on && plat::err_terminal()),
      start_(std::chrono::steady_clock::now()) {}

void progress::show(int copies, int repeat, int done) {
  if (!on_) return;
  const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  std::fputs(redraw(progress_text(copies, repeat, repeats_, done, total_, secs), shown_).c_str(), stderr);
  std::fflush(stderr);
}

void progress::clear() {
  if (!on_ || shown_ == 0) return;
  std::fputs(erase(shown_).c_str(), stderr);
  std::fflush(stderr);
}

}  // namespace sweep
