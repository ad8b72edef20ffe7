#include "common/line.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace rav {

namespace {

constexpr const char* lead = "    ";
// What stands before each figure.
constexpr std::string_view seps[3] = {"\t            ", "\t ", "\t   "};

// One figure with three decimals. Non-finite values are spelt the same on
// every platform, whatever the C library would make of them.
int put_figure(char* buf, std::size_t size, std::string_view pad, double v) {
  const int w = static_cast<int>(pad.size());
  if (std::isnan(v)) return std::snprintf(buf, size, "%.*snan", w, pad.data());
  if (std::isinf(v)) return std::snprintf(buf, size, "%.*s%s", w, pad.data(), v < 0 ? "-inf" : "inf");
  return std::snprintf(buf, size, "%.*s%.3f", w, pad.data(), v);
}

}  // namespace

int format_line(char* buf, std::size_t size, std::int32_t numprocs, const figures& f) {
  std::size_t len = 0;
  auto add = [&](int n) {
    if (n > 0) len += static_cast<std::size_t>(n);
    if (len > size) len = size;
  };
  add(std::snprintf(buf, size, "%s%d", lead, numprocs));
  add(put_figure(buf + len, size - len, seps[0], f.ms_per_io));
  add(put_figure(buf + len, size - len, seps[1], f.ios_per_sec));
  add(put_figure(buf + len, size - len, seps[2], f.kb_per_sec));
  add(std::snprintf(buf + len, size - len, "\n"));
  return static_cast<int>(len);
}

bool read_figure(std::string_view s, double& out) {
  if (s == "inf" || s == "-inf" || s == "nan") {
    out = s == "nan" ? std::nan("") : s[0] == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  std::size_t i = s.size() > 0 && s[0] == '-' ? 1 : 0;
  const std::size_t digits = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i == digits || s.size() - i != 4 || s[i] != '.') return false;
  for (std::size_t k = i + 1; k < s.size(); ++k)
    if (s[k] < '0' || s[k] > '9') return false;
  out = std::strtod(std::string(s).c_str(), nullptr);
  return true;
}

bool read_line(std::string_view l, line_read& out) {
  line_read d;
  const std::string_view head = lead;
  if (l.substr(0, head.size()) != head) return false;
  std::size_t i = head.size(), from = i;
  if (i < l.size() && l[i] == '-') ++i;
  while (i < l.size() && l[i] >= '0' && l[i] <= '9') ++i;
  if (i == from || (i == from + 1 && l[from] == '-')) return false;
  d.copies = std::atoi(std::string(l.substr(from, i - from)).c_str());
  for (int k = 0; k < 3; ++k) {
    if (l.substr(i, seps[k].size()) != seps[k]) return false;
    i += seps[k].size();
    const std::size_t end = std::min(l.find('\t', i), l.size());
    printed& f = d.figs[static_cast<std::size_t>(k)];
    if (!read_figure(l.substr(i, end - i), f.value)) return false;
    f.text = std::string(l.substr(i, end - i));
    i = end;
  }
  if (i != l.size()) return false;
  out = std::move(d);
  return true;
}

bool read_error(std::string_view l, std::string& why) {
  const std::string_view lead_text = error_lead;
  if (l.substr(0, lead_text.size()) != lead_text) return false;
  why = std::string(l.substr(lead_text.size()));
  return true;
}

}  // namespace rav
