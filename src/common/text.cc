/*
 * Decodes UTF-8 one character at a time, and escapes a string by stepping through it with that
 * decoder, or by a single byte where it finds no character.
 */
#include "common/text.h"

#include <cstdio>

namespace rav {

std::size_t utf8_char(std::string_view s, std::uint32_t& cp) {
  if (s.empty()) return 0;
  const auto b = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned c = b(0);
  std::size_t n = 0;
  std::uint32_t lo = 0;
  if (c < 0x80) {
    cp = c;
    return 1;
  } else if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F, lo = 0x80;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F, lo = 0x800;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07, lo = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (std::size_t i = 1; i < n; ++i) {
    if ((b(i) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (b(i) & 0x3F);
  }
  // The smallest code point for the length shows up an overlong form: E0 80 80 gives 0, below
  // 0x800, and is refused.
  return cp < lo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

bool control(std::uint32_t cp) { return cp < 0x20 || (cp >= 0x7F && cp < 0xA0); }

std::string escaped(std::string_view s) {
  std::string t;
  t.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    const std::size_t n = utf8_char(s.substr(i), cp);
    char b[8];
    if (n == 0) {
      std::snprintf(b, sizeof b, "\\x%02x", static_cast<unsigned char>(s[i]));
      t += b;
      ++i;
      continue;
    }
    if (control(cp) && cp != '\n') {
      std::snprintf(b, sizeof b, n == 1 ? "\\x%02x" : "\\u%04x", static_cast<unsigned>(cp));
      t += b;
    } else {
      t.append(s, i, n);
    }
    i += n;
  }
  return t;
}

}  // namespace rav
