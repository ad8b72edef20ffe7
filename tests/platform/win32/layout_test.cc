// A layout's temporary on Windows, made with CREATE_NEW: one a dead copy
// of the same process id left is removed first, one in use is never
// touched; and a file of a copy's own is never made where its final name
// is taken.
#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <iterator>
#include <string>

#include "platform/layout.h"
#include "support/scratch.h"

namespace {

class layout_win32 : public scratch {
 protected:
  // This process's temporary name for a layout in the folder.
  std::string tmp() { return at("plomet-" + std::to_string(::GetCurrentProcessId()) + ".tmp"); }

  static void put(const std::string& path, const char* text) { std::ofstream(path) << text; }
  static std::string text_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
};

TEST_F(layout_win32, a_dead_copys_temporary_goes_first) {
  const std::string stale = tmp(), final = at("x.img");
  put(stale, "left by a dead copy");
  plat::new_file f;
  ASSERT_EQ(plat::make_new(final.c_str(), f), 0);
  bool exists = true;
  ASSERT_EQ(plat::publish(f, final.c_str(), exists), 0);
  EXPECT_FALSE(exists);
  EXPECT_EQ(text_of(final), "");  // the new file, not the stale one
  EXPECT_EQ(::GetFileAttributesA(stale.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(layout_win32, a_temporary_in_use_is_never_touched) {
  const std::string held = tmp(), final = at("x.img");
  put(held, "in use");
  // Open as a live layout holds its own: everyone may share it.
  HANDLE h = ::CreateFileA(held.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  plat::new_file f;
  EXPECT_EQ(plat::make_new(final.c_str(), f), static_cast<plat::err>(ERROR_FILE_EXISTS));
  ::CloseHandle(h);
  EXPECT_EQ(text_of(held), "in use");
  EXPECT_EQ(::GetFileAttributesA(final.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(layout_win32, a_file_of_its_own_never_where_the_name_is_taken) {
  const std::string final = at("host-1.json"), own = at(".host-1.json.tmp");
  put(final, "someone's");
  plat::new_file f;
  EXPECT_EQ(plat::make_own(final.c_str(), own, f), static_cast<plat::err>(ERROR_FILE_EXISTS));
  EXPECT_EQ(text_of(final), "someone's");
  EXPECT_EQ(::GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
  // Free, it is made and named; taken meanwhile, it is not put over it.
  ::DeleteFileA(final.c_str());
  ASSERT_EQ(plat::make_own(final.c_str(), own, f), 0);
  put(final, "taken meanwhile");
  bool exists = false;
  EXPECT_EQ(plat::name_new(f, final.c_str(), exists), 0);
  EXPECT_TRUE(exists);
  EXPECT_EQ(text_of(final), "taken meanwhile");
  EXPECT_EQ(::GetFileAttributesA(own.c_str()), INVALID_FILE_ATTRIBUTES);
}

}  // namespace
