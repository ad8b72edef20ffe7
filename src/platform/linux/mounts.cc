#include "platform/linux/mounts.h"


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

// The blank-separated fields of a line.
std::vector<std::string_view> fields_of(std::string_view line) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t') ++i;
    if (i > start) out.push_back(line.substr(start, i - start));
  }
  return out;
}

// The lines of `text`, the last one with or without its line break.
template <class F>
void each_line(std::string_view text, F f) {
  while (!text.empty()) {
    std::size_t nl = text.find('\n');
    f(text.substr(0, nl));
    text = nl == std::string_view::npos ? std::string_view{} : text.substr(nl + 1);
  }
}

}  // namespace

bool parse_devno(std::string_view f, std::uint32_t& major, std::uint32_t& minor) {
  std::uint64_t v[2] = {0, 0};
  int n = 0;
  bool digit = false;
  for (char c : f) {
    if (c == ':' && n == 0 && digit) {
      n = 1;
      digit = false;
    } else if (c >= '0' && c <= '9') {
      v[n] = v[n] * 10 + static_cast<std::uint64_t>(c - '0');
      if (v[n] > 0xffffffffu) return false;
      digit = true;
    } else {
      return false;
    }
  }
  if (n != 1 || !digit) return false;
  major = static_cast<std::uint32_t>(v[0]);
  minor = static_cast<std::uint32_t>(v[1]);
  return true;
}

std::vector<mount_entry> parse_mounts(std::string_view text) {
  std::vector<mount_entry> out;
  each_line(text, [&](std::string_view line) {
    const auto f = fields_of(line);
    if (f.size() >= 2) out.push_back({unescape(f[0]), unescape(f[1])});
  });
  return out;
}

std::vector<mountinfo_entry> parse_mountinfo(std::string_view text) {
  // id parent major:minor root target options [optional...] - type source super-options
  std::vector<mountinfo_entry> out;
  each_line(text, [&](std::string_view line) {
    const auto f = fields_of(line);
    if (f.size() < 6) return;
    mountinfo_entry m;
    if (!parse_devno(f[2], m.major, m.minor)) return;
    std::size_t sep = 6;
    while (sep < f.size() && f[sep] != "-") ++sep;
    if (sep == f.size()) return;
    m.target = unescape(f[4]);
    if (sep + 1 < f.size()) m.type = std::string(f[sep + 1]);
    if (sep + 2 < f.size()) m.source = unescape(f[sep + 2]);
    out.push_back(std::move(m));
  });
  return out;
}

std::string mount_type(std::string_view mountinfo, unsigned maj, unsigned min) {
  for (const auto& m : parse_mountinfo(mountinfo))
    if (m.major == maj && m.minor == min && !m.type.empty()) return m.type;
  return {};
}

}  // namespace plat
