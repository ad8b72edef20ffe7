#include "platform/mounts.h"

#include <gtest/gtest.h>

namespace {

TEST(parse_mounts, sources_and_targets) {
  const char* text =
      "/dev/vda / ext4 rw,relatime 0 0\n"
      "proc /proc proc rw,nosuid 0 0\n"
      "/dev/loop3p1 /tmp/scratch\\040dir/mnt ext4 rw 0 0\n"
      "\n"
      "lonely\n"
      "/dev/sdb1\t/media/a\\134b vfat rw 0 0\n"
      "/dev/sdc /odd\\04x ext4 rw 0 0\n"
      "/dev/sdd /no-newline ext4 rw 0 0";
  const auto got = plat::parse_mounts(text);
  const std::vector<std::pair<std::string, std::string>> want = {
      {"/dev/vda", "/"},
      {"proc", "/proc"},
      {"/dev/loop3p1", "/tmp/scratch dir/mnt"},
      {"/dev/sdb1", "/media/a\\b"},
      {"/dev/sdc", "/odd\\04x"},  // not an escape: left as it is
      {"/dev/sdd", "/no-newline"},
  };
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(got[i].source, want[i].first) << i;
    EXPECT_EQ(got[i].target, want[i].second) << i;
  }
}

TEST(parse_mounts, swaps_table) {
  // /proc/swaps has a header and the same leading fields.
  const auto got = plat::parse_mounts(
      "Filename\t\t\t\tType\t\tSize\t\tUsed\t\tPriority\n"
      "/dev/loop7                              partition\t1020\t\t0\t\t-2\n");
  ASSERT_EQ(got.size(), 2u);
  EXPECT_EQ(got[1].source, "/dev/loop7");
}

TEST(parse_mounts, empty) { EXPECT_TRUE(plat::parse_mounts("").empty()); }

}  // namespace
