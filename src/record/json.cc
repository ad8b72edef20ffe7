/*
 * Turns a tree of values into JSON text and back. A number stays the text it was read as until an
 * as_ method converts it, so a 64-bit integer loses no digits. Reading is a recursive descent over
 * one view of the text: its steps share a position, and a failing one leaves a reason and returns
 * false up the chain. A path of member names can lead the reader to one array, whose items then go
 * to a callback instead of into the tree.
 */
#include "record/json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "common/text.h"

namespace rec::json {

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    std::uint32_t cp = 0;
    const std::size_t n = rav::utf8_char(s.substr(i), cp);
    // Room for the six characters of an escape and the null.
    char buf[8];
    if (n == 0) {
      // No UTF-8, as a name may be: the byte as the lone surrogate
      // U+DC80-U+DCFF, which every reader takes and Python's
      // surrogateescape (and parse below) turn back into the byte.
      std::snprintf(buf, sizeof buf, "\\u%04x", 0xDC00u | c);
      out += buf;
      ++i;
      continue;
    }
    // A longer character starts with a byte of 0x80 or more, so it matches no case and is copied
    // whole below.
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out.append(s, i, n);
        }
    }
    i += n;
  }
  return out + "\"";
}

std::string write(const value& v) {
  switch (v.t) {
    case value::type::null: return "null";
    case value::type::boolean: return v.b ? "true" : "false";
    // Goes out unquoted and unchecked: whoever fills in a number must give it valid JSON text.
    case value::type::number: return v.text;
    case value::type::string: return quote(v.text);
    case value::type::array: {
      std::string s = "[";
      // A size above 1 means that something follows the bracket already, so a comma is due.
      for (const value& x : v.items) s += (s.size() > 1 ? "," : "") + write(x);
      return s + "]";
    }
    case value::type::object: {
      std::string s = "{";
      for (const auto& [k, x] : v.members) s += (s.size() > 1 ? "," : "") + quote(k) + ":" + write(x);
      return s + "}";
    }
  }
  return "null";
}

// Null both for a missing member and for a value that is no object. The pointer leads into this
// value's own members and lives no longer than they do.
const value* value::get(const std::string& key) const {
  if (t != type::object) return nullptr;
  const auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

// A minus is refused up front, as strtoull would take "-1" and give 2^64 - 1. Forms such as 1e3
// and 2.0 are refused too, whole as they are.
bool value::as_u64(std::uint64_t& out) const {
  if (t != type::number || text.empty() || text[0] == '-' ||
      text.find_first_of(".eE") != std::string::npos)
    return false;
  // strtoull sets errno on overflow but never clears it: an old error would fail a good number.
  errno = 0;
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool value::as_i64(std::int64_t& out) const {
  if (t != type::number || text.find_first_of(".eE") != std::string::npos) return false;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text.c_str(), &end, 10);
  // 9223372036854775808, one past the largest, sets errno and leaves `out` as it was.
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

// Takes fractions and exponents too, but above 2^53 neighbouring integers can give the same
// double.
bool value::as_double(double& out) const {
  if (t != type::number) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

namespace {

// Reads one document. It holds only a view of the text and pointers to the path and the callback,
// so all three must outlive it.
class reader {
 public:
  explicit reader(std::string_view s, const std::vector<std::string>* path = nullptr, const item_hook* each = nullptr)
      : s_(s), path_(path), each_(each) {}

  bool document(value& out, std::string& why) {
    // Without a path the reading starts off it, which keeps object from following a null path_.
    if (!parse_value(out, 0, path_ ? 0 : off_path)) {
      // What the items' reader found wrong is said as it is.
      why = hook_why_.empty() ? "at byte " + std::to_string(i_) + ": " + err_ : hook_why_;
      return false;
    }
    blanks();
    if (i_ != s_.size()) {
      why = "at byte " + std::to_string(i_) + ": text after the document";
      return false;
    }
    return true;
  }

 private:
  // Returns false so that a caller can fail in one statement. The position stays where reading
  // stopped, for document to report.
  bool fail(const char* what) {
    err_ = what;
    return false;
  }
  void blanks() {
    while (i_ < s_.size() && (s_[i_] == ' ' || s_[i_] == '\t' || s_[i_] == '\n' || s_[i_] == '\r'))
      ++i_;
  }
  // What follows the word is left to the caller: in a list, "nullx" fails at the x for want of a
  // comma or bracket.
  bool word(std::string_view w) {
    if (s_.substr(i_, w.size()) != w) return fail("unknown word");
    i_ += w.size();
    return true;
  }

  // How many of the path's members led to a value; off_path: not the path.
  static constexpr std::size_t off_path = ~std::size_t{0};

  bool parse_value(value& v, int depth, std::size_t along = off_path) {
    // Bounds the recursion, and so the stack: the root has depth 0, so 65 nested arrays pass and
    // the 66th fails.
    if (depth > 64) return fail("nested too deep");
    blanks();
    if (i_ >= s_.size()) return fail("unexpected end");
    const char c = s_[i_];
    if (c == '{') return object(v, depth, along);
    // The path is dropped here, as it leads through members of objects only.
    if (c == '[') return array(v, depth);
    if (c == '"') {
      v.t = value::type::string;
      return string(v.text);
    }
    if (c == 't' || c == 'f') {
      v.t = value::type::boolean;
      v.b = c == 't';
      return word(v.b ? "true" : "false");
    }
    if (c == 'n') {
      v.t = value::type::null;
      return word("null");
    }
    return number(v);
  }

  bool number(value& v) {
    const std::size_t from = i_;
    auto digits = [&] {
      const std::size_t d = i_;
      while (i_ < s_.size() && s_[i_] >= '0' && s_[i_] <= '9') ++i_;
      return i_ > d;
    };
    if (i_ < s_.size() && s_[i_] == '-') ++i_;
    // Taken after the minus, so that "-01" is refused as "01" is, while "0" and "-0.5" pass.
    const std::size_t lead = i_;
    if (!digits()) return fail("not a value");
    // JSON writes no zero before another digit: "01" is no number.
    if (s_[lead] == '0' && i_ > lead + 1) return fail("bad number");
    if (i_ < s_.size() && s_[i_] == '.') {
      ++i_;
      if (!digits()) return fail("bad number");
    }
    if (i_ < s_.size() && (s_[i_] == 'e' || s_[i_] == 'E')) {
      ++i_;
      if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-')) ++i_;
      if (!digits()) return fail("bad number");
    }
    v.t = value::type::number;
    v.text = std::string(s_.substr(from, i_ - from));
    return true;
  }

  static int hex(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Four hex digits of a \u escape.
  bool hex4(std::uint32_t& cp) {
    cp = 0;
    for (int k = 0; k < 4; ++k) {
      // The position moves past a bad digit too, but never past the end of the text.
      const int h = i_ < s_.size() ? hex(s_[i_++]) : -1;
      if (h < 0) return false;
      cp = cp * 16 + static_cast<std::uint32_t>(h);
    }
    return true;
  }

  // Called at the opening quote, for values and member names alike. Bytes outside escapes are
  // copied as they are, with no check that they form UTF-8.
  bool string(std::string& out) {
    ++i_;  // the opening quote
    out.clear();
    while (i_ < s_.size()) {
      const char c = s_[i_++];
      if (c == '"') return true;
      // Without the cast, a signed char would make bytes from 0x80 up negative, and they would be
      // refused here.
      if (static_cast<unsigned char>(c) < 0x20) return fail("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      // A backslash as the last byte leaves the loop and counts as an unterminated string.
      if (i_ >= s_.size()) break;
      const char e = s_[i_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::uint32_t cp = 0;
          if (!hex4(cp)) return fail("bad \\u escape");
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            // A pair of surrogates: one character beyond U+FFFF.
            std::uint32_t lo = 0;
            if (s_.substr(i_, 2) != "\\u") return fail("a high surrogate without its low one");
            i_ += 2;
            if (!hex4(lo) || lo < 0xDC00 || lo > 0xDFFF) return fail("a high surrogate without its low one");
            // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (lo - 0xDC00);
          } else if (cp >= 0xDC80 && cp <= 0xDCFF) {
            // A byte of no UTF-8, as quote writes it.
            out += static_cast<char>(cp & 0xFF);
            // Leaves the switch before the UTF-8 encoding below, which would make three bytes of
            // the one.
            break;
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("a low surrogate that stands for no byte");
          }
          // Encoded as UTF-8, its length by range: U+00E9 becomes C3 A9.
          if (cp < 0x80) {
            out += static_cast<char>(cp);
          } else if (cp < 0x800) {
            out += static_cast<char>(0xC0 | (cp >> 6));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else if (cp < 0x10000) {
            out += static_cast<char>(0xE0 | (cp >> 12));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          } else {
            out += static_cast<char>(0xF0 | (cp >> 18));
            out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (cp & 0x3F));
          }
          break;
        }
        default:
          return fail("bad escape");
      }
    }
    return fail("unterminated string");
  }

  // `each` given, its items go to it one by one, none kept.
  bool array(value& v, int depth, const item_hook* each = nullptr) {
    ++i_;
    v.t = value::type::array;
    blanks();
    if (i_ < s_.size() && s_[i_] == ']') {
      ++i_;
      return true;
    }
    value item;
    for (;;) {
      if (each) {
        // Emptied each time, because parsing an array appends to the items already there.
        item = value();
        if (!parse_value(item, depth + 1)) return false;
        // A false from the callback ends the whole reading; its own reason goes into hook_why_,
        // which document prefers to err_.
        if (!(*each)(item, hook_why_)) return fail("");
      } else {
        v.items.emplace_back();
        if (!parse_value(v.items.back(), depth + 1)) return false;
      }
      blanks();
      // Another value must follow the comma: "[1,]" fails as not a value.
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == ']') {
        ++i_;
        return true;
      }
      return fail("expected , or ]");
    }
  }

  // `along` counts the path's names matched so far. With the path a, b and the text
  // {"a":{"b":[1,2]}}, the outer object matches a and passes on 1, the inner one finds b to be the
  // last, and the callback gets 1, then 2.
  bool object(value& v, int depth, std::size_t along) {
    ++i_;
    v.t = value::type::object;
    blanks();
    if (i_ < s_.size() && s_[i_] == '}') {
      ++i_;
      return true;
    }
    for (;;) {
      blanks();
      if (i_ >= s_.size() || s_[i_] != '"') return fail("expected a member name");
      std::string key;
      if (!string(key)) return false;
      blanks();
      if (i_ >= s_.size() || s_[i_] != ':') return fail("expected :");
      ++i_;
      value m;
      const bool on = along != off_path && along < path_->size() && key == (*path_)[along];
      // Elsewhere a repeated name replaces the earlier value. Here the first list's items may have
      // gone to the callback already and cannot be taken back.
      if (on && v.members.count(key)) return fail("a list given in parts twice");
      if (on && along + 1 == path_->size()) {
        blanks();
        // Only an array is handed out in parts, and an empty one stands for it in the tree.
        // Another kind of value is kept as usual, for the caller to judge.
        if (i_ < s_.size() && s_[i_] == '[') {
          if (!array(m, depth + 1, each_)) return false;
        } else if (!parse_value(m, depth + 1)) {
          return false;
        }
      } else if (!parse_value(m, depth + 1, on ? along + 1 : off_path)) {
        return false;
      }
      v.members[key] = std::move(m);
      blanks();
      if (i_ < s_.size() && s_[i_] == ',') {
        ++i_;
        continue;
      }
      if (i_ < s_.size() && s_[i_] == '}') {
        ++i_;
        return true;
      }
      return fail("expected , or }");
    }
  }

  std::string_view s_;
  std::size_t i_ = 0;
  const char* err_ = "";
  const std::vector<std::string>* path_;
  const item_hook* each_;
  std::string hook_why_;
};

}  // namespace

// On failure `out` may hold the part read before the error.
bool parse(std::string_view text, value& out, std::string& why) {
  out = value();
  return reader(text).document(out, why);
}

// As above, but the callback may have taken items before a later error makes this return false.
bool parse(std::string_view text, value& out, std::string& why, const std::vector<std::string>& path,
           const item_hook& each) {
  out = value();
  return reader(text, &path, &each).document(out, why);
}

}  // namespace rec::json
