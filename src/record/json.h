// The little JSON the records and the companions' output need: escaping a
// string for output, and a reader of whole documents into a tree. Numbers
// keep their text, so that 64-bit counts come back exact.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace rec::json {

// `s` as a JSON string, quotes included. A byte of no UTF-8 character (a
// name's, as Linux allows) is written \udcHH, as Python's surrogateescape
// reads it, so that the line is JSON to every reader and parse gives the
// same bytes back.
std::string quote(std::string_view s);

struct value {
  enum class type { null, boolean, number, string, array, object } t = type::null;
  bool b = false;
  std::string text;  // a string's bytes (\udcHH as the byte HH), or a number as written
  std::vector<value> items;
  std::map<std::string, value> members;

  // The member `key` of an object, or nullptr.
  const value* get(const std::string& key) const;
  // A number's value; false if this is no number or it does not fit.
  bool as_u64(std::uint64_t& out) const;
  bool as_i64(std::int64_t& out) const;
  bool as_double(double& out) const;
};

// `v` as JSON text again: members in their order by name, numbers as
// they were written, strings quoted as `quote` does.
std::string write(const value& v);

// Parses one document; false with `why` ("at byte N: ...") if it is not
// well-formed JSON or has text after it.
bool parse(std::string_view text, value& out, std::string& why);

// The same, but the array at `path` (the document's member path[0], its
// member path[1], ...: objects all the way) is given to `each` an item at
// a time, as it is read, and kept as an empty array: a long list never
// all in memory at once. `each` false, with its `why`, fails the parse;
// so does a member of the path twice.
using item_hook = std::function<bool(const value& item, std::string& why)>;
bool parse(std::string_view text, value& out, std::string& why, const std::vector<std::string>& path,
           const item_hook& each);

}  // namespace rec::json
