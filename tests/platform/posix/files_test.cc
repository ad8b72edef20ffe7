#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/files.h"
#include "support/scratch.h"

namespace {

// Removing a run folder never reaches through a link into what it names.
TEST_F(scratch, removal_keeps_what_links_lead_to) {
  const std::string outside = plat::join(dir, "user"), run = plat::join(dir, "run");
  bool exists = false;
  std::string why;
  ASSERT_TRUE(plat::make_dir(outside, exists, why) && plat::make_dir(run, exists, why));
  std::ofstream(plat::join(outside, "data")) << "keep";
  ASSERT_EQ(::symlink(outside.c_str(), plat::join(run, "to-folder").c_str()), 0);
  ASSERT_EQ(::symlink(plat::join(outside, "data").c_str(), plat::join(run, "to-file").c_str()), 0);
  EXPECT_TRUE(plat::remove_tree(run));
  EXPECT_FALSE(plat::is_dir(run));
  EXPECT_TRUE(plat::is_file(plat::join(outside, "data")));
}

// The program a link names, runnable; a copy keeps its mode.
TEST_F(scratch, a_linked_program_is_the_file) {
  const std::string prog = plat::join(dir, "prog"), link = plat::join(dir, "link");
  std::ofstream(prog) << "#!/bin/sh\n";
  ASSERT_EQ(::chmod(prog.c_str(), 0750), 0);
  ASSERT_EQ(::symlink("prog", link.c_str()), 0);
  const std::string sub = plat::join(dir, "run");
  bool exists = false;
  std::string why;
  ASSERT_TRUE(plat::make_dir(sub, exists, why));
  const std::string to = plat::join(sub, "prog");
  ASSERT_TRUE(plat::link_or_copy(link, to, why)) << why;
  struct stat st;
  ASSERT_EQ(::lstat(to.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << "not the relative link, which would lead nowhere";
  EXPECT_EQ(st.st_mode & 07777, 0750u);
}

// A new file is never made through a link by its name, nor is a link to
// a folder taken for one.
TEST_F(scratch, no_new_file_through_a_link) {
  const std::string target = plat::join(dir, "target"), link = plat::join(dir, "owner");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
  std::string why;
  EXPECT_FALSE(plat::write_new(link, "x", why));
  EXPECT_FALSE(plat::is_file(target)) << "made where the link leads";
  bool exists = false;
  const std::string sub = plat::join(dir, "sub"), to_sub = plat::join(dir, "to-sub");
  ASSERT_TRUE(plat::make_dir(sub, exists, why));
  ASSERT_EQ(::symlink(sub.c_str(), to_sub.c_str()), 0);
  EXPECT_TRUE(plat::own_dir(sub));
  EXPECT_FALSE(plat::own_dir(to_sub));
}

// Another user's folder is not this one's own: root gives one away, any
// other user has root's.
TEST_F(scratch, a_folder_of_another_user) {
  std::string theirs = "/";
  if (::geteuid() == 0) {
    theirs = plat::join(dir, "theirs");
    bool exists = false;
    std::string why;
    ASSERT_TRUE(plat::make_dir(theirs, exists, why));
    ASSERT_EQ(::chown(theirs.c_str(), 65534, 65534), 0);
  }
  EXPECT_FALSE(plat::own_dir(theirs));
}

TEST(absolute, posix_paths) {
  const std::string here = plat::absolute(".");
  EXPECT_EQ(here[0], '/');
  EXPECT_EQ(plat::absolute("/dev/sdb"), "/dev/sdb");
  EXPECT_EQ(plat::absolute("./x.img"), here + "/x.img");
  EXPECT_EQ(plat::absolute(".//x.img"), here + "/x.img");
  EXPECT_EQ(plat::absolute("a/../x.img"), here + "/a/../x.img") << "links make .. the system's to read";
}

// A file of our own is for our eyes alone.
TEST_F(scratch, a_file_of_our_own_is_private) {
  std::string p, why;
  ASSERT_TRUE(plat::write_temp(dir, "plot", "x", p, why)) << why;
  struct stat st;
  ASSERT_EQ(::lstat(p.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace
