#include "sweep/markup.h"

#include "common/text.h"

namespace sweep {

std::string markup(std::string_view s) {
  const std::string t = rav::escaped(s);
  std::string out;
  for (std::size_t i = 0; i < t.size(); ++i) {
    // U+FFFE and U+FFFF, which no XML may hold (an SVG with one is no
    // drawing at all), shown as the controls are.
    if (t.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < t.size() && (t[i + 2] == '\xBE' || t[i + 2] == '\xBF')) {
      out += t[i + 2] == '\xBE' ? "\\ufffe" : "\\uffff";
      i += 2;
      continue;
    }
    switch (t[i]) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += t[i];
    }
  }
  return out;
}

}  // namespace sweep
