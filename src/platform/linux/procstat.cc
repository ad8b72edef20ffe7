#include "platform/linux/procstat.h"

namespace plat {

namespace {

// The decimal number at `i` of `line`, up to a blank, a line break or the
// end; `i` is left after it.
bool number_at(std::string_view line, std::size_t& i, std::uint64_t& out) {
  std::uint64_t v = 0;
  std::size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    const auto d = static_cast<std::uint64_t>(line[i] - '0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  if (digits == 0 || (i < line.size() && line[i] != ' ' && line[i] != '\n')) return false;
  out = v;
  return true;
}

}  // namespace

bool parse_proc_stat(std::string_view line, proc_stat& out) {
  const auto open = line.find(" (");
  const auto close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2)
    return false;
  proc_stat st;
  st.comm = std::string(line.substr(open + 2, close - open - 2));
  // Fields from 3 (the state) on, one blank between them.
  std::size_t i = close + 1;
  for (int field = 3; field < 22; ++field) {
    if (i >= line.size() || line[i] != ' ') return false;
    if (field == 4) {
      std::size_t at = i + 1;
      if (!number_at(line, at, st.ppid)) return false;
    }
    i = line.find(' ', i + 1);
    if (i == std::string_view::npos) return false;
  }
  ++i;  // the blank before field 22
  if (!number_at(line, i, st.start_ticks)) return false;
  out = std::move(st);
  return true;
}

bool holds_record_lock(std::string_view fdinfo) {
  // "lock:\t1: POSIX  ADVISORY  WRITE 4711 08:01:1234 0 EOF"
  while (!fdinfo.empty()) {
    const std::size_t nl = fdinfo.find('\n');
    std::string_view line = fdinfo.substr(0, nl);
    fdinfo = nl == std::string_view::npos ? std::string_view{} : fdinfo.substr(nl + 1);
    if (line.substr(0, 5) != "lock:") continue;
    const std::size_t colon = line.find(':', 5);
    if (colon == std::string_view::npos) continue;
    std::size_t k = colon + 1;
    while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
    const std::string_view kind = line.substr(k, line.find(' ', k) - k);
    if (kind == "POSIX" || kind == "OFDLCK") return true;
  }
  return false;
}

bool parse_proc_io(std::string_view text, std::uint64_t& ops) {
  // "syscr: 10\nsyscw: 0\n" among the other counters, one a line.
  std::uint64_t r = 0, w = 0;
  bool got_r = false, got_w = false;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    const std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    const bool is_r = line.substr(0, 7) == "syscr: ", is_w = line.substr(0, 7) == "syscw: ";
    if (!is_r && !is_w) continue;
    std::size_t i = 7;
    std::uint64_t v = 0;
    if (!number_at(line, i, v) || i != line.size()) return false;
    (is_r ? r : w) = v;
    (is_r ? got_r : got_w) = true;
  }
  if (!got_r || !got_w || r > UINT64_MAX - w) return false;
  ops = r + w;
  return true;
}

std::int64_t ticks_ns(std::uint64_t ticks, std::uint64_t hz) {
  if (hz == 0) return 0;
  return static_cast<std::int64_t>(ticks / hz * 1000000000 + ticks % hz * 1000000000 / hz);
}

}  // namespace plat
