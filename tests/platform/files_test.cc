// The sweep's files and folders, on every platform, in a folder the test
// makes and removes.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/host.h"
#include "platform/files_test.h"

namespace {

std::string read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const std::string& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST_F(scratch, folders_made_listed_and_removed) {
  const std::string d = plat::join(dir, "a");
  bool exists = true;
  std::string why;
  ASSERT_TRUE(plat::make_dir(d, exists, why)) << why;
  EXPECT_FALSE(exists);
  EXPECT_FALSE(plat::make_dir(d, exists, why));
  EXPECT_TRUE(exists) << "a folder that is there is told apart";
  EXPECT_FALSE(plat::make_dir(plat::join(dir, "no/such"), exists, why));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(plat::make_dir(plat::join(d, "sub"), exists, why));
  write(plat::join(d, "b.json"), "b");
  write(plat::join(d, "a.json"), "a");
  write(plat::join(plat::join(d, "sub"), "c"), "c");
  std::vector<std::string> names;
  ASSERT_TRUE(plat::list_dir(d, names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.json", "b.json", "sub"}));
  EXPECT_TRUE(plat::is_dir(d));
  EXPECT_TRUE(plat::is_file(plat::join(d, "a.json")));
  EXPECT_FALSE(plat::is_file(d));
  EXPECT_TRUE(plat::remove_tree(d));
  EXPECT_FALSE(plat::is_dir(d));
  EXPECT_TRUE(plat::remove_tree(d)) << "what is not there is removed";
  EXPECT_FALSE(plat::list_dir(d, names));
}

TEST_F(scratch, a_program_put_in_a_run_folder) {
  const std::string from = plat::join(dir, "prog.exe"), to = plat::join(dir, "copy.exe");
  write(from, "program");
  std::string why;
  ASSERT_TRUE(plat::link_or_copy(from, to, why)) << why;
  EXPECT_EQ(read(to), "program");
  EXPECT_FALSE(plat::link_or_copy(from, to, why)) << "never over a file that is there";
  EXPECT_FALSE(plat::link_or_copy(plat::join(dir, "none.exe"), plat::join(dir, "x.exe"), why));
  EXPECT_TRUE(plat::remove_file(to));
  EXPECT_EQ(read(from), "program") << "the user's file stays";
  EXPECT_TRUE(plat::remove_file(to));
}

TEST_F(scratch, paths_made_absolute) {
  const std::string here = plat::absolute(".");
  EXPECT_TRUE(plat::is_dir(here));
  EXPECT_EQ(plat::absolute("x.img"), plat::join(here, "x.img"));
  EXPECT_EQ(plat::absolute(plat::join(here, "x.img")), plat::join(here, "x.img"));
  EXPECT_TRUE(plat::is_dir(plat::program_dir(nullptr)));
  EXPECT_TRUE(plat::is_dir(plat::temp_dir()));
  EXPECT_FALSE(plat::host_name().empty());
}

}  // namespace
