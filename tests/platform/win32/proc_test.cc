// What the Windows start does to the copies' arguments and how it tells why
// a start failed.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/proc.h"

namespace {

using F = plat::passage::fault;

plat::passage check(const std::vector<std::string>& args) {
  std::vector<const char*> v{"plomet.exe"};
  for (const auto& a : args) v.push_back(a.c_str());
  v.push_back(nullptr);
  return plat::check_passage(v.data());
}

TEST(check_passage, what_the_runtime_splits_again) {
  const struct {
    std::vector<std::string> args;
    F want;
    int at;
  } cases[] = {
      {{"50", "0", "4096", "D:", "E:"}, F::none, 0},
      {{"C:\\My Data\\x.img"}, F::blank, 1},
      {{" 100"}, F::blank, 1},
      {{"x\ty.img"}, F::tab, 1},
      {{"4096\t"}, F::tab, 1},
      {{"say\"x\".img"}, F::quote, 1},
      {{"\"7\""}, F::quote, 1},
      {{"50", "", "D:"}, F::empty, 2},
      {{"D:", "a b", "c\td"}, F::blank, 2},  // the first at fault
      // Backslashes mean something only before a double quote.
      {{"C:\\dir\\", "\\\\server\\share\\x.img", "a\\\\b", "\\\\.\\PhysicalDrive1"}, F::none, 0},
      // The runtime expands no wildcards; only blanks and tabs separate.
      {{"*.img", "x?.img", "a\nb", "a\rb", "a\vb"}, F::none, 0},
      {{"caf\xe9.img"}, F::none, 0},
  };
  for (const auto& c : cases) {
    const plat::passage g = check(c.args);
    EXPECT_EQ(g.f, c.want) << c.args.back();
    EXPECT_EQ(g.at, c.at) << c.args.back();
  }
}

TEST(check_passage, the_longest_line) {
  // "plomet.exe", a blank and the device: 32766 characters, then one more.
  const std::string at_limit(32766 - 11, 'x');
  EXPECT_EQ(check({at_limit}).f, F::none);
  const plat::passage g = check({at_limit + "x"});
  EXPECT_EQ(g.f, F::too_long);
  EXPECT_EQ(g.len, 32767u);
  EXPECT_EQ(g.max, 32766u);
  // The blanks count.
  EXPECT_EQ(check({std::string(32766 - 13, 'x'), "y"}).f, F::none);
  EXPECT_EQ(check({std::string(32766 - 12, 'x'), "y"}).f, F::too_long);
}

}  // namespace
