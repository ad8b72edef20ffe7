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

namespace {

// The words of `line`, split at blanks and tabs.
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < line.size();) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    const std::size_t end = line.find_first_of(" \t", i);
    out.push_back(line.substr(i, end == std::string_view::npos ? end : end - i));
    i = end == std::string_view::npos ? line.size() : end;
  }
  return out;
}

// The hexadecimal number that is all of `w`.
bool hex(std::string_view w, std::uint64_t max, std::uint64_t& out) {
  std::uint64_t v = 0;
  if (w.empty()) return false;
  for (char c : w) {
    unsigned d;
    if (c >= '0' && c <= '9') d = static_cast<unsigned>(c - '0');
    else if (c >= 'a' && c <= 'f') d = static_cast<unsigned>(c - 'a' + 10);
    else return false;
    if (v > (max - d) / 16) return false;
    v = v * 16 + d;
  }
  out = v;
  return true;
}

// The decimal number that is all of `w`.
bool whole(std::string_view w, std::uint64_t& out) {
  std::size_t i = 0;
  return number_at(w, i, out) && i == w.size();
}

// "1: -> FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF".
bool parse_lock(std::string_view line, lock_line& out) {
  const auto w = words(line);
  std::size_t i = 0;
  if (w.empty() || w[0].size() < 2 || w[0].back() != ':') return false;
  std::uint64_t v = 0;
  if (!whole(w[0].substr(0, w[0].size() - 1), v)) return false;
  lock_line l;
  if (++i < w.size() && w[i] == "->") {
    l.waiting = true;
    ++i;
  }
  // The kind, what it is to the kernel, its type, its process, its file.
  if (w.size() < i + 5) return false;
  l.kind = std::string(w[i]);
  if (w[i + 2] != "READ" && w[i + 2] != "WRITE" && w[i + 2] != "UNLCK") return false;
  l.write = w[i + 2] == "WRITE";
  const std::string_view pid = w[i + 3];
  if (pid == "-1") {
    l.pid = -1;
  } else {
    if (!whole(pid, v) || v > INT64_MAX) return false;
    l.pid = static_cast<std::int64_t>(v);
  }
  const std::string_view file = w[i + 4];
  const std::size_t a = file.find(':'), b = file.find(':', a + 1);
  std::uint64_t maj = 0, mn = 0;
  if (a == std::string_view::npos || b == std::string_view::npos ||
      !hex(file.substr(0, a), UINT32_MAX, maj) || !hex(file.substr(a + 1, b - a - 1), UINT32_MAX, mn) ||
      !whole(file.substr(b + 1), l.ino))
    return false;
  l.major = static_cast<std::uint32_t>(maj);
  l.minor = static_cast<std::uint32_t>(mn);
  out = std::move(l);
  return true;
}

}  // namespace

std::vector<lock_line> parse_locks(std::string_view text) {
  std::vector<lock_line> out;
  while (!text.empty()) {
    const std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
    if (line.substr(0, 5) == "lock:") line.remove_prefix(5);
    lock_line l;
    if (parse_lock(line, l)) out.push_back(std::move(l));
  }
  return out;
}

std::size_t pid_levels(std::string_view status) {
  // "NSpid:\t4711\t1\n"
  while (!status.empty()) {
    const std::size_t nl = status.find('\n');
    const std::string_view line = status.substr(0, nl);
    status = nl == std::string_view::npos ? std::string_view{} : status.substr(nl + 1);
    if (line.substr(0, 6) == "NSpid:") return words(line.substr(6)).size();
  }
  return 0;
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

bool parse_cpu_line(std::string_view text, cpu_ticks& out) {
  if (text.substr(0, 4) != "cpu ") return false;
  std::size_t i = 3;
  std::uint64_t v[8] = {};
  int n = 0;
  while (n < 8 && i < text.size() && text[i] == ' ') {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] == '\n') break;
    if (!number_at(text, i, v[n])) return false;
    ++n;
  }
  if (n < 4) return false;
  // user nice system idle iowait irq softirq steal
  const std::uint64_t busy = v[0] + v[1] + v[2] + v[5] + v[6] + v[7];
  out = {busy, busy + v[3] + v[4]};
  return true;
}

}  // namespace plat
