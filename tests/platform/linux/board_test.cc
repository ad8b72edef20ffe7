#include "platform/board.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/host.h"

namespace {

namespace fs = std::filesystem;

// A run of the test's own, so that suites side by side never share a board.
class board_test : public ::testing::Test {
 protected:
  void SetUp() override {
    run_ = "test-" + std::to_string(plat::self_id()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name();
    path_ = "/dev/shm/plomet-start-" + run_;
    fs::remove(path_);
  }
  void TearDown() override { fs::remove(path_); }
  std::string run_;
  fs::path path_;
};

TEST_F(board_test, every_copy_reads_the_earliest_told) {
  struct row {
    const char* what;
    std::int64_t starts[3];
  };
  const row rows[] = {
      {"in the order they started", {100, 200, 300}},
      {"the first to come started last", {300, 200, 100}},
      {"the earliest told in between", {200, 100, 300}},
  };
  for (const row& r : rows) {
    plat::start_board a, b, c;
    a.tell(run_, r.starts[0]);
    EXPECT_EQ(a.earliest(), r.starts[0]) << r.what;
    b.tell(run_, r.starts[1]);
    c.tell(run_, r.starts[2]);
    for (const plat::start_board* x : {&a, &b, &c}) EXPECT_EQ(x->earliest(), 100) << r.what;
    // Gone by name once a copy is through its wait; what each read stays.
    a.unname();
    EXPECT_FALSE(fs::exists(path_)) << r.what;
    b.unname();
    EXPECT_EQ(c.earliest(), 100) << r.what;
  }
}

TEST_F(board_test, made_by_the_first_as_its_own) {
  plat::start_board a;
  a.tell(run_, 500);
  struct stat st {};
  ASSERT_EQ(::lstat(path_.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

// What the board's name already holds and no copy of this user made alone
// is never read, nor removed: a copy then tells nothing and counts as if
// there were no board.
TEST_F(board_test, refuses_what_it_did_not_make) {
  const fs::path target = path_.string() + ".target";
  struct row {
    const char* what;
    void (*plant)(const fs::path& at, const fs::path& target);
  };
  const row rows[] = {
      {"others may write it",
       [](const fs::path& at, const fs::path&) {
         std::ofstream(at) << "";
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write |
                                 fs::perms::group_write | fs::perms::others_write);
       }},
      {"a link to a file",
       [](const fs::path& at, const fs::path& t) {
         std::ofstream(t) << "";
         fs::permissions(t, fs::perms::owner_read | fs::perms::owner_write);
         fs::create_symlink(t, at);
       }},
      {"a second name of a file",
       [](const fs::path& at, const fs::path& t) {
         std::ofstream(t) << "";
         fs::permissions(t, fs::perms::owner_read | fs::perms::owner_write);
         fs::create_hard_link(t, at);
       }},
      {"longer than a board",
       [](const fs::path& at, const fs::path&) {
         std::ofstream(at) << "0123456789abcdef";
         fs::permissions(at, fs::perms::owner_read | fs::perms::owner_write);
       }},
      {"a folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
  };
  for (const row& r : rows) {
    fs::remove_all(path_);
    fs::remove(target);
    r.plant(path_, target);
    const auto size = [&] { return fs::is_regular_file(target) ? fs::file_size(target) : 0; };
    const auto before = size();
    {
      plat::start_board a;
      a.tell(run_, 500);
      EXPECT_EQ(a.earliest(), 0) << r.what;
      a.unname();
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(path_))) << r.what;
    EXPECT_EQ(size(), before) << r.what;
  }
  fs::remove_all(path_);
  fs::remove(target);
}

}  // namespace
