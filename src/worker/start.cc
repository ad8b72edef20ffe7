#include "worker/start.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <utility>

namespace plm {

namespace {

constexpr std::int64_t allowance_ns = std::int64_t{start_allowance} * 1000000000;

bool is_driver(const std::string& name) {
  // Windows names files in any case.
  const std::string want = rav::driver_file;
  if (name.size() != want.size()) return false;
  for (std::size_t i = 0; i < want.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(name[i])) != want[i]) return false;
  return true;
}

// Seconds, two places under one second, one above: "0.41", "21.6".
std::string secs(std::int64_t ns) {
  char b[32];
  const double s = static_cast<double>(ns) / 1e9;
  std::snprintf(b, sizeof b, s < 0.995 ? "%.2f" : "%.1f", s);
  return b;
}

}  // namespace

bool by_driver(const plat::parent_info& pi) { return pi.known && is_driver(pi.name); }

std::int64_t start_moment(std::int64_t own_ns, const plat::parent_info& pi, std::int64_t told_ns) {
  std::int64_t from = own_ns;
  if (by_driver(pi)) {
    std::int64_t first = pi.start_ns + pi.res_ns;
    // Anything else on the board is not a copy's start.
    if (told_ns >= pi.start_ns && told_ns < first) first = told_ns;
    if (first < from) from = first;
  }
  return from + allowance_ns;
}

std::string late_line(const setup_log& log, std::int64_t own_ns, std::int64_t moment_ns,
                      std::int64_t now_ns) {
  const std::int64_t late = now_ns - moment_ns;
  if (late <= late_margin_ns) return "";
  const std::string past = " s past the " + std::to_string(start_allowance) + " s start allowance";
  if (own_ns > moment_ns)
    return "started " + secs(own_ns - moment_ns) + past +
           ": more copies than could be started in it; no operation done";
  const setup_step* longest = nullptr;
  for (const setup_step& s : log.steps)
    if (!longest || s.ns > longest->ns) longest = &s;
  std::string line;
  if (longest && longest->ns >= late)
    line = longest->what + " took " + secs(longest->ns) + " s";
  else
    line = "setting up took " + secs(now_ns - own_ns) + " s";
  line += ", " + secs(late) + past + "; no operation done; run again to measure";
  if (longest && longest->ns >= late && longest->kept) line += " (the layout is kept for the next run)";
  return line;
}

bool wait_for_start(std::int64_t own_ns, const plat::parent_info& pi, plat::start_board& board,
                    std::int64_t parent, const setup_log& log, std::int64_t& moment_ns,
                    std::string& why) {
  moment_ns = start_moment(own_ns, pi, board.earliest());
  // Before the sleep, so that how late the sleep itself ends counts for
  // nothing.
  if (std::string late = late_line(log, own_ns, moment_ns, plat::now_ns()); !late.empty()) {
    why = std::move(late);
    return false;
  }
  if (plat::now_ns() < moment_ns - reask_ns) {
    plat::sleep_until(moment_ns - reask_ns);
    // Only ever earlier: an earlier start told since.
    moment_ns = std::min(moment_ns, start_moment(own_ns, pi, board.earliest()));
  }
  board.unname();
  plat::sleep_until(moment_ns);
  if (plat::parent_id() != parent) {
    why = "the driver has gone; no operation done";
    return false;
  }
  return true;
}

}  // namespace plm
