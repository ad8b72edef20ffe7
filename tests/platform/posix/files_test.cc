#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "platform/files_test.h"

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

TEST(absolute, posix_paths) {
  const std::string here = plat::absolute(".");
  EXPECT_EQ(here[0], '/');
  EXPECT_EQ(plat::absolute("/dev/sdb"), "/dev/sdb");
  EXPECT_EQ(plat::absolute("./x.img"), here + "/x.img");
  EXPECT_EQ(plat::absolute(".//x.img"), here + "/x.img");
  EXPECT_EQ(plat::absolute("a/../x.img"), here + "/a/../x.img") << "links make .. the system's to read";
}

}  // namespace
