#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>

#include "platform/files.h"
#include "support/scratch.h"

namespace {

TEST(absolute, windows_devices_stay) {
  // "D:" is the raw volume to the worker, not the working folder on D:.
  for (const char* p : {"D:", "e:", "\\\\.\\PhysicalDrive1", "\\\\.\\D:", "\\\\?\\Volume{x}\\"})
    EXPECT_EQ(plat::absolute(p), p);
  const std::string here = plat::absolute(".");
  EXPECT_EQ(here[1], ':');
  EXPECT_EQ(plat::absolute("x.img"), here + "\\x.img");
  EXPECT_EQ(plat::absolute("C:\\data\\x.img"), "C:\\data\\x.img");
}

// A blank the working folder adds would split the path in the copies'
// command line: its short form has none.
TEST_F(scratch, a_path_with_a_blank_in_short) {
  const std::string folder = plat::join(dir, "My Data");
  bool exists = false;
  std::string why;
  ASSERT_TRUE(plat::make_dir(folder, exists, why)) << why;
  std::ofstream(plat::join(folder, "there.img")) << "x";
  ASSERT_TRUE(::SetCurrentDirectoryA(folder.c_str()));
  const std::string there = plat::absolute("there.img"), missing = plat::absolute("new.img");
  ASSERT_TRUE(::SetCurrentDirectoryA(dir.c_str()));
  ASSERT_TRUE(::SetCurrentDirectoryA(".."));
  EXPECT_EQ(there.find(' '), std::string::npos) << there;
  EXPECT_EQ(missing.find(' '), std::string::npos) << missing;
  EXPECT_TRUE(plat::is_file(there)) << there;
  EXPECT_EQ(missing.substr(missing.size() - 8), "\\new.img");
}

}  // namespace
