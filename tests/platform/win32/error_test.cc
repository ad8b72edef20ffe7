// The text of a Windows error code, as every program gives it.
#include "platform/error.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

namespace {

// The system's text for a code, as FormatMessageA gives it.
std::string system_text(DWORD code) {
  char buf[512];
  DWORD n = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             code, 0, buf, sizeof buf, nullptr);
  return std::string(buf, n);
}

std::string text(DWORD code) {
  char buf[512];
  return plat::err_text(static_cast<plat::err>(code), buf, sizeof buf);
}

TEST(err_text, the_runtime_text_or_the_system_own) {
  // Codes the C runtime has a true text for read as on other platforms.
  EXPECT_EQ(text(ERROR_FILE_NOT_FOUND), "No such file or directory");
  EXPECT_EQ(text(ERROR_PATH_NOT_FOUND), "No such file or directory");
  EXPECT_EQ(text(ERROR_ACCESS_DENIED), "Permission denied");
  EXPECT_EQ(text(ERROR_BAD_EXE_FORMAT), "Exec format error");
  // The others in the system's own words, on one line, without the closing
  // period.
  for (DWORD code : {ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION, ERROR_INVALID_HANDLE,
                     ERROR_INVALID_PARAMETER}) {
    const std::string sys = system_text(code);
    ASSERT_EQ(sys.substr(sys.size() - 3), ".\r\n") << code;
    EXPECT_EQ(text(code), sys.substr(0, sys.size() - 3)) << code;
  }
  // A code the system has no text for is named by its number.
  EXPECT_EQ(text(0x2fffffff), "error 805306367");
}

TEST(err_text, cut_to_the_buffer) {
  char buf[8];
  EXPECT_STREQ(plat::err_text(ERROR_FILE_NOT_FOUND, buf, sizeof buf), "No such");
}

}  // namespace
