#include "record/json.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

namespace rec::json {

std::string quote(std::string_view s) {
  std::string out = "\"";
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;  // UTF-8 passes as it is
        }
    }
  }
  return out + "\"";
}

const value* value::get(const std::string& key) const {
  if (t != type::object) return nullptr;
  const auto it = members.find(key);
  return it == members.end() ? nullptr : &it->second;
}

bool value::as_u64(std::uint64_t& out) const {
  if (t != type::number || text.empty() || text[0] == '-' ||
      text.find_first_of(".eE") != std::string::npos)
    return false;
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
  if (errno != 0 || *end != '\0') return false;
  out = v;
  return true;
}

bool value::as_double(double& out) const {
  if (t != type::number) return false;
  char* end = nullptr;
  out = std::strtod(text.c_str(), &end);
  return *end == '\0';
}

namespace {

// Builds our tree from nlohmann's events, so that a number keeps its text
// (64-bit counts come back exact) and nesting is bounded, as a hostile
// file could otherwise make the tree's teardown recurse without end.
class builder : public nlohmann::json_sax<nlohmann::json> {
 public:
  explicit builder(value& root) : root_(root) {}

  bool null() override { return put(value{}); }
  bool boolean(bool b) override {
    value v;
    v.t = value::type::boolean;
    v.b = b;
    return put(std::move(v));
  }
  bool number_integer(number_integer_t n) override { return number(std::to_string(n)); }
  bool number_unsigned(number_unsigned_t n) override { return number(std::to_string(n)); }
  bool number_float(number_float_t, const string_t& text) override { return number(text); }
  bool string(string_t& text) override {
    value v;
    v.t = value::type::string;
    v.text = std::move(text);
    return put(std::move(v));
  }
  bool binary(binary_t&) override { return fail("binary data"); }
  bool start_object(std::size_t) override { return open(value::type::object); }
  bool key(string_t& k) override {
    key_ = std::move(k);
    return true;
  }
  bool end_object() override { return close(); }
  bool start_array(std::size_t) override { return open(value::type::array); }
  bool end_array() override { return close(); }
  bool parse_error(std::size_t pos, const std::string&, const nlohmann::detail::exception& e) override {
    // nlohmann counts the bytes read, the failing one included.
    at_ = pos > 0 ? pos - 1 : 0;
    why_ = reason(e.what());
    return false;
  }

  // Why the document was refused: "at byte N: ...".
  std::string why() const { return "at byte " + std::to_string(at_) + ": " + why_; }

 private:
  static std::string reason(const std::string& what) {
    if (what.find("missing closing quote") != std::string::npos) return "unterminated string";
    if (what.find("expected end of input") != std::string::npos) return "text after the document";
    // "[json.exception...] parse error at line 1, column 8: <reason>; last read: ..."
    std::string r = what;
    const std::size_t col = r.find("column ");
    if (col != std::string::npos && r.find(": ", col) != std::string::npos) r = r.substr(r.find(": ", col) + 2);
    return r.substr(0, r.find("; last read"));
  }

  bool fail(const char* why) {
    why_ = why;
    return false;
  }

  bool number(std::string text) {
    value v;
    v.t = value::type::number;
    v.text = std::move(text);
    return put(std::move(v));
  }

  // Puts `v` where the document is at: its root, the end of an array, or
  // an object's member under the last key.
  bool put(value v) {
    if (stack_.empty()) {
      root_ = std::move(v);
      return true;
    }
    value& up = *stack_.back();
    if (up.t == value::type::array) {
      up.items.push_back(std::move(v));
    } else {
      up.members[key_] = std::move(v);
    }
    return true;
  }

  bool open(value::type t) {
    if (stack_.size() >= 64) return fail("nested too deep");
    value v;
    v.t = t;
    value* at = nullptr;
    if (stack_.empty()) {
      root_ = std::move(v);
      at = &root_;
    } else if (value& up = *stack_.back(); up.t == value::type::array) {
      up.items.push_back(std::move(v));
      at = &up.items.back();
    } else {
      at = &(up.members[key_] = std::move(v));
    }
    stack_.push_back(at);
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  value& root_;
  std::vector<value*> stack_;  // the arrays and objects open, innermost last
  std::string key_;
  std::size_t at_ = 0;
  std::string why_;
};

}  // namespace

bool parse(std::string_view text, value& out, std::string& why) {
  out = value();
  builder b(out);
  // Strict: one document, with nothing but blanks after it.
  if (nlohmann::json::sax_parse(text, &b, nlohmann::json::input_format_t::json, true)) return true;
  why = b.why();
  out = value();
  return false;
}

}  // namespace rec::json
