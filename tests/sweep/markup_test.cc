#include "sweep/markup.h"

#include <gtest/gtest.h>

#include <string>

// A name from a file is text in the page and the drawings, whatever it
// holds: markup's characters as references, in an attribute's quotes too;
// bytes of no UTF-8 character and controls shown, never passed through.
TEST(markup, names_stay_text) {
  struct {
    std::string in;
    const char* want;
  } cases[] = {
      {"/dev/loop3", "/dev/loop3"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"a\"b'c&d", "a&quot;b&#39;c&amp;d"},
      {"&amp;", "&amp;amp;"},
      {"dev\xff\xfe", "dev\\xff\\xfe"},
      {"\xc3(", "\\xc3("},
      {"\xed\xa0\x80", "\\xed\\xa0\\x80"},  // a surrogate
      {"bell\a\x1b[2J", "bell\\x07\\x1b[2J"},
      {"\xc2\x9b", "\\u009b"},
      {"xml \xef\xbf\xbe\xef\xbf\xbf \xef\xbf\xbd", "xml \\ufffe\\uffff \xef\xbf\xbd"},  // no XML holds the first two
      {"two\nlines", "two\nlines"},
      {"caf\xc3\xa9 \xe2\x82\xac", "caf\xc3\xa9 \xe2\x82\xac"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::markup(c.in), c.want) << c.want;
}
