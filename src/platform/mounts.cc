#include "platform/mounts.h"

namespace plat {

namespace {

bool is_octal(char c) { return c >= '0' && c <= '7'; }

// A field with its \ooo escapes turned back into bytes; a backslash not
// followed by three octal digits stays as it is.
std::string unescape(std::string_view f) {
  std::string out;
  out.reserve(f.size());
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\\' && i + 3 < f.size() && is_octal(f[i + 1]) && is_octal(f[i + 2]) &&
        is_octal(f[i + 3])) {
      int v = (f[i + 1] - '0') * 64 + (f[i + 2] - '0') * 8 + (f[i + 3] - '0');
      out.push_back(static_cast<char>(v));
      i += 3;
    } else {
      out.push_back(f[i]);
    }
  }
  return out;
}

}  // namespace

std::vector<mount_entry> parse_mounts(std::string_view text) {
  std::vector<mount_entry> out;
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    std::string_view line = text.substr(0, nl);
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);

    std::string_view fields[2];
    int n = 0;
    std::size_t i = 0;
    while (n < 2 && i < line.size()) {
      while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
      std::size_t start = i;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
      if (i > start) fields[n++] = line.substr(start, i - start);
    }
    if (n == 2) out.push_back({unescape(fields[0]), unescape(fields[1])});
  }
  return out;
}

}  // namespace plat
