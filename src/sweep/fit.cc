#include "sweep/fit.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "common/text.h"

namespace sweep {

namespace {

// A byte that is a control character in any encoding a file name may be in.
bool control_byte(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

// The width of a character in the charts' font (sans, 10), in pixels, as
// gnuplot's cairo terminals draw it or a little over: what a title must
// leave room for.
int glyph_px(std::uint32_t cp) {
  if (cp >= 0x80) return cp < 0x300 ? 8 : 13;  // Latin letters; beyond, room for the widest
  if (cp < 0x20) return 13;                     // none in a shown text
  const char c = static_cast<char>(cp);
  if (std::strchr(" ,.;:'|!/\\ilIj`", c)) return 4;
  if (std::strchr("rtf-()[]{}", c)) return 5;
  if (std::strchr("scz_\"*^", c)) return 7;
  if (std::strchr("mW%@", c)) return 13;
  if (std::strchr("wM", c)) return 12;
  if (c >= 'A' && c <= 'Z') return 10;
  return 8;
}

}  // namespace

std::string shown(std::string_view s, bool utf8) {
  std::string t;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t n = utf8 ? rav::utf8_char(s.substr(i), cp) : 1;
    const bool ok = utf8 ? n > 0 && !rav::control(cp) : !control_byte(s[i]);
    n = std::max<std::size_t>(n, 1);
    t += ok ? std::string(s.substr(i, n)) : std::string("\xEF\xBF\xBD");
    i += n;
  }
  return t;
}

std::vector<std::string> wrap(std::string_view s, int px) {
  std::vector<std::string> lines;
  std::string cur;
  int w = 0;
  // Where `cur` may be broken: after its blank, slash or comma there, and
  // the width up to it.
  std::size_t cut = 0;
  int cut_w = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = std::max<std::size_t>(rav::utf8_char(s.substr(i), cp), 1);
    const std::string ch(s.substr(i, n));
    i += n;
    const int g = glyph_px(cp);
    if (w + g > px && !cur.empty() && !(ch == " ")) {
      std::string rest;
      if (cut > 0) {
        rest = cur.substr(cut);
        cur.resize(cut);
        w -= cut_w;
      } else {
        w = 0;
      }
      lines.push_back(std::move(cur));
      cur = std::move(rest);
      cut = 0;
      cut_w = 0;
    }
    cur += ch;
    w += g;
    if (ch == " " || ch == "/" || ch == ",") {
      cut = cur.size();
      cut_w = w;
    }
  }
  if (!cur.empty() || lines.empty()) lines.push_back(std::move(cur));
  if (lines.size() > 6) lines.erase(lines.begin() + 2, lines.end() - 3), lines.insert(lines.begin() + 2, "\u2026");
  return lines;
}

std::string fitted(std::string_view s, std::size_t chars) {
  // Where each character begins, and its width as gnuplot reckons it: two
  // for one of three bytes or more in UTF-8.
  std::vector<std::size_t> at, wide;
  std::size_t all = 0;
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = std::max<std::size_t>(rav::utf8_char(s.substr(i), cp), 1);
    at.push_back(i);
    wide.push_back(n >= 3 ? 2 : 1);
    all += wide.back();
    i += n;
  }
  constexpr std::size_t ellipsis = 2;  // "…", as wide
  if (all <= chars || chars <= ellipsis) return std::string(s);
  // The first `k` characters within `room`.
  const auto within = [&](std::size_t room) {
    std::size_t k = 0, w = 0;
    while (k < at.size() && w + wide[k] <= room) w += wide[k++];
    return k;
  };
  const std::size_t on = s.find(" on ");
  const std::size_t head =
      on == std::string_view::npos ? 0 : static_cast<std::size_t>(std::lower_bound(at.begin(), at.end(), on + 4) - at.begin());
  std::size_t head_w = 0;
  for (std::size_t k = 0; k < head; ++k) head_w += wide[k];
  // Too little room after the workload for a device's last parts: the
  // text's beginning alone.
  if (head == 0 || head_w + ellipsis + 10 > chars) return std::string(s.substr(0, at[within(chars - ellipsis)])) + "\u2026";
  std::size_t k = at.size(), w = 0;
  while (k > head && w + wide[k - 1] <= chars - head_w - ellipsis) w += wide[--k];
  std::size_t from = at[k];
  const std::size_t slash = s.find('/', from);
  if (slash != std::string_view::npos && slash + 1 < s.size()) from = slash;
  return std::string(s.substr(0, at[head])) + "\u2026" + std::string(s.substr(from));
}

std::string bad_prefix(const std::string& prefix) {
  for (const char c : prefix)
    if (control_byte(c)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "0x%02x", static_cast<unsigned char>(c));
      return "--plot: the charts' prefix has a control character (" + std::string(hex) +
             "), which their names cannot hold";
    }
  return "";
}

}  // namespace sweep
