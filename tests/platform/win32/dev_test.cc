// Windows names: which are devices, where nothing may ever be made, and the
// system's error texts as the worker's one-line messages take them.
#include <gtest/gtest.h>
#include <windows.h>

#include "platform/layout.h"

namespace {

TEST(device_path, drive_letters_and_the_device_namespace) {
  const struct {
    const char* name;
    bool device;
  } cases[] = {
      {"D:", true},       // the raw volume \\.\D:
      {"q:", true},
      {"\\\\.\\PhysicalDrive1", true},
      {"\\\\.\\D:", true},
      {"//./D:", true},   // Windows takes either slash
      {"D:\\x.img", false},
      {"D:x.img", false},  // a file in drive D's current folder
      {"D:\\", false},     // a folder
      {"DD:", false},
      {"1:", false},
      {"\\\\?\\C:\\x.img", false},  // a file, in the long path form
      {"\\\\server\\share\\x.img", false},
      {"x.img", false},
      {"/dev/sda", false},  // a file path on the current drive
  };
  for (const auto& c : cases) EXPECT_EQ(plat::device_path(c.name), c.device) << c.name;
}

TEST(err_text, one_line_without_the_line_break) {
  for (plat::err e : {ERROR_FILE_NOT_FOUND, ERROR_ACCESS_DENIED, ERROR_HANDLE_EOF}) {
    const std::string t = plat::err_text(e);
    EXPECT_FALSE(t.empty()) << e;
    EXPECT_EQ(t.find_first_of("\r\n"), std::string::npos) << e << ": [" << t << "]";
    EXPECT_NE(t.back(), ' ') << e;
  }
  // A code without a text still says which it was.
  EXPECT_EQ(plat::err_text(0x2fffffff), "error 805306367");
}

}  // namespace
