#include "platform/board.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

// The PID namespace a board's name says it was made in, as a copy of
// this process would name it: its own namespace's inode, and how many
// levels up /proc's namespace is, if it is not its own.
std::string pid_space() {
  struct stat ns {};
  EXPECT_EQ(::stat("/proc/self/ns/pid", &ns), 0);
  std::ifstream in("/proc/self/status");
  std::string line;
  std::size_t levels = 0;
  while (std::getline(in, line))
    if (line.compare(0, 6, "NSpid:") == 0) {
      std::istringstream f(line.substr(6));
      for (std::string w; f >> w;) ++levels;
    }
  return std::to_string(ns.st_ino) + (levels > 1 ? "." + std::to_string(levels - 1) : "");
}

// A folder of the test's own in /dev/shm, where boards are, so that
// suites side by side never share a board, and nothing else there is
// touched.
class board_test : public scratch {
 protected:
  board_test() : scratch("/dev/shm") {}
  const std::string folder_ = dir + "/";  // as a board takes it
  const std::string run_ = "test-run";  // no driver's name: never swept
  const fs::path path_ = folder_ + "plomet-start-" + run_ + "-" + pid_space();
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
    plat::start_board a(folder_), b(folder_), c(folder_);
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
  plat::start_board a(folder_);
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
      plat::start_board a(folder_);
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

// A board whose driver has gone (its copies killed outright during the
// wait) is removed by the next run's first copy; one of a process that is
// there is not, nor one made in another PID namespace, whose processes
// this one cannot tell (the same ids are other processes there), nor what
// is not a driver's board.
TEST_F(board_test, the_first_sweeps_what_gone_runs_of_its_namespace_left) {
  std::string line;
  {
    std::ifstream in("/proc/self/stat");
    std::getline(in, line);
  }
  // Field 22, after the name in parentheses.
  std::istringstream rest(line.substr(line.rfind(')') + 2));
  std::string field, ticks;
  for (int i = 3; i <= 22 && rest >> field; ++i) ticks = field;
  const std::string self = std::to_string(::getpid()), here = pid_space();
  struct row {
    std::string run;
    bool swept;
  };
  const row rows[] = {
      {"999999999-12345-" + here, true},         // no such process
      {self + "-1" + ticks + "-" + here, true},  // this id, but not this start
      {self + "-" + ticks + "-" + here, false},  // this very process
      // Made in another namespace: this namespace's parent's, where /proc is
      // not of the namespace; one of a namespace above it; none said.
      {"999999999-12345-" + here + ".1", false},
      {"999999999-12345-1" + here, false},
      {"999999999-12345", false},
      {"x" + self + "-" + ticks + "-" + here, false},  // not a driver's name
      {"999999999-x-" + here, false},
  };
  for (const row& r : rows) {
    const fs::path planted = folder_ + "plomet-start-" + r.run;
    std::ofstream(planted) << "";
    fs::permissions(planted, fs::perms::owner_read | fs::perms::owner_write);
    {
      plat::start_board a(folder_);
      a.tell(run_, 500);
      a.unname();
    }
    EXPECT_EQ(!fs::exists(planted), r.swept) << r.run;
    fs::remove(planted);
  }
}

}  // namespace
