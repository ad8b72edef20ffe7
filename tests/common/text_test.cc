#include "common/text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// What a terminal is given of a name: controls and bytes of no UTF-8
// escaped, UTF-8 and line breaks as they are.
TEST(text, escaped) {
  const struct {
    std::string name, shown;
  } cases[] = {
      {"/dev/sdb", "/dev/sdb"},
      {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"},
      // The terminal's title set, and its screen cleared.
      {"a\x1b]0;pwned\x07" "b", "a\\x1b]0;pwned\\x07b"},
      {"\x1b[2Jx", "\\x1b[2Jx"},
      {"one\ntwo", "one\ntwo"},
      {"\t\r\x7f", "\\x09\\x0d\\x7f"},
      // C1's CSI, as a byte and as UTF-8.
      {"\x9b" "2J", "\\x9b2J"},
      {"\xc2\x9b" "2J", "\\u009b2J"},
      // No UTF-8: a lone byte, a cut character, overlong forms, a
      // surrogate, past U+10FFFF.
      {"x\xff", "x\\xff"},
      {"\xe2\x82", "\\xe2\\x82"},
      {"\xe2\x82z", "\\xe2\\x82z"},
      {"\xc0\xaf", "\\xc0\\xaf"},
      {"\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {std::string("a\0b", 3), "a\\x00b"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(rav::escaped(c.name), c.shown) << c.name;
    // Shown twice, as a message that holds a name shown already is.
    EXPECT_EQ(rav::escaped(c.shown), c.shown) << c.name;
  }
}

}  // namespace
