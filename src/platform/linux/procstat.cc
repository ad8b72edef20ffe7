#include "platform/linux/procstat.h"

namespace plat {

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
    i = line.find(' ', i + 1);
    if (i == std::string_view::npos) return false;
  }
  ++i;  // the blank before field 22
  std::uint64_t v = 0;
  std::size_t digits = 0;
  for (; i < line.size() && line[i] >= '0' && line[i] <= '9'; ++i, ++digits) {
    const auto d = static_cast<std::uint64_t>(line[i] - '0');
    if (v > (UINT64_MAX - d) / 10) return false;
    v = v * 10 + d;
  }
  if (digits == 0 || (i < line.size() && line[i] != ' ' && line[i] != '\n')) return false;
  st.start_ticks = v;
  out = std::move(st);
  return true;
}

std::int64_t ticks_ns(std::uint64_t ticks, std::uint64_t hz) {
  if (hz == 0) return 0;
  return static_cast<std::int64_t>(ticks / hz * 1000000000 + ticks % hz * 1000000000 / hz);
}

}  // namespace plat
