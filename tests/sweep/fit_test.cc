#include "sweep/fit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A chart shows one line of plain text: control characters and bytes of
// no UTF-8 character are U+FFFD, every character else as it is.
TEST(fit, text_as_shown) {
  const std::string r = "\xEF\xBF\xBD";
  struct {
    std::string in, out;
  } cases[] = {
      {"/d/a.img 'x' \"y\" \\ `z` @m", "/d/a.img 'x' \"y\" \\ `z` @m"},
      {"a\nb\rc\td", "a" + r + "b" + r + "c" + r + "d"},
      {std::string("a\0b\x1f\x7f", 5), "a" + r + "b" + r + r},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x92\xBE"},
      {"\xC2\x85\xC2\x9F\xC2\xA0", r + r + "\xC2\xA0"},  // C1 controls; no-break space
      {"\xC3", r},                                             // cut short
      {"\xC3x", r + "x"},
      {"\xC0\xAF", r + r},                                    // overlong
      {"\xE0\x80\xAF", r + r + r},
      {"\xED\xA0\x80", r + r + r},                           // a surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},                  // past U+10FFFF
      {"\xFF\xFE", r + r},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::shown(c.in), c.out) << c.in;
  // A file's name keeps its bytes, but for control characters.
  EXPECT_EQ(sweep::shown("/c/\xFF\xC3 \n", false), "/c/\xFF\xC3 " + r);
  // Every byte alike.
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  std::string want;
  for (int b = 0; b < 256; ++b) want += b >= 0x20 && b < 0x7F ? std::string(1, static_cast<char>(b)) : r;
  EXPECT_EQ(sweep::shown(all), want);
}

TEST(fit, prefix_with_a_control_character) {
  EXPECT_EQ(sweep::bad_prefix("/c/it's `x` @m \"\\ \xFF\xC3 \xE2\x82\xAC"), "");
  EXPECT_EQ(sweep::bad_prefix("/c/a\nb"),
            "--plot: the charts' prefix has a control character (0x0a), which their names cannot hold");
  EXPECT_NE(sweep::bad_prefix("/c/a\x7f"), "");
  EXPECT_NE(sweep::bad_prefix("/c/a\x01"), "");
}

// A title in lines that fit its chart: broken at blanks, after a path's
// slashes, or else between characters, never inside one; a text of many
// lines keeps its beginning and the end of a device's name.
TEST(fit, titles_wrapped) {
  const std::string path = "/srv/ravelor/build/default/bin/scratch/one/two/three/four/five/six/seven/x.img";
  const std::string deep = [] {
    std::string d;
    for (int k = 0; k < 150; ++k) d += "/folder" + std::to_string(k);
    return d + "/end.img";
  }();
  struct {
    std::string text;
    int px;
    std::vector<std::string> lines;
  } cases[] = {
      {"short", 900, {"short"}},
      {"", 900, {""}},
      {"aaaa bbbb cccc", 80, {"aaaa bbbb ", "cccc"}},
      {"aaaa bbbb   cccc", 80, {"aaaa bbbb   ", "cccc"}},
      {"on " + path, 300,
       {"on /srv/ravelor/build/default/bin/scratch/one/", "two/three/four/five/six/seven/x.img"}},
      {"aaaaaaaaaaaaaaaaaaaa", 80, {"aaaaaaaaaa", "aaaaaaaaaa"}},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 24, {"\xC3\xA9\xC3\xA9\xC3\xA9", "\xC3\xA9\xC3\xA9\xC3\xA9"}},
      {"\xE4\xB8\xAD\xE4\xB8\xAD\xE4\xB8\xAD", 30, {"\xE4\xB8\xAD\xE4\xB8\xAD", "\xE4\xB8\xAD"}},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::wrap(c.text, c.px), c.lines) << c.text;
  // The lines of a title read as one are the title.
  const std::string title = "ravelor-sweep throughput over time: 70% reads, 100% random, 4 KiB blocks, on " + path;
  std::string back;
  for (const std::string& l : sweep::wrap(title, 300)) back += l;
  EXPECT_EQ(back, title);
  const std::vector<std::string> w = sweep::wrap("ravelor-sweep latency: on " + deep, 900);
  ASSERT_EQ(w.size(), 6u);
  EXPECT_EQ(w[0].rfind("ravelor-sweep latency: on /folder0/", 0), 0u) << w[0];
  EXPECT_EQ(w[2], "\u2026");
  EXPECT_EQ(w[5].substr(w[5].size() - 8), "/end.img");
  // The lines left show the text's end as it was, every byte of it.
  std::string tail = w[3] + w[4] + w[5];
  EXPECT_EQ(deep.substr(deep.size() - tail.size()), tail);
}

// A key's entry within what gnuplot draws: a long one names its devices by
// their last path parts, never splits a character, and is left as it is
// where it fits.
TEST(fit, key_entries_fitted) {
  const std::string words = "p99: 70% reads, 100% random, 4 KiB blocks, on ";
  struct {
    std::string text;
    std::size_t chars;
    std::string want;
  } cases[] = {
      {words + "/d/a.img", 60, words + "/d/a.img"},
      {words + "/srv/some/long/folder/x.img", 61, words + "\u2026/folder/x.img"},
      {words + "/srv/some/long/folder/x.img", 60, words + "\u2026/x.img"},
      // No room after the workload: its beginning.
      {words + "/srv/some/long/folder/x.img", 40, words.substr(0, 38) + "\u2026"},
      {"70 100 4096 0 25600 no-devices-named-here", 21, "70 100 4096 0 25600\u2026"},
      // Characters counted as gnuplot does, two bytes one, three two, and
      // kept whole.
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 6, "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9", 5, "\xC3\xA9\xC3\xA9\xC3\xA9\u2026"},
      {"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", 7, "\xEF\xBF\xBD\xEF\xBF\xBD\u2026"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::fitted(c.text, c.chars), c.want) << c.text << " in " << c.chars;
}
