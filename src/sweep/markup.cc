#include "sweep/markup.h"

#include "common/text.h"

namespace sweep {

std::string markup(std::string_view s) {
  std::string out;
  for (const char c : rav::escaped(s)) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

}  // namespace sweep
