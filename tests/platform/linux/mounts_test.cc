#include "platform/linux/mounts.h"

#include <gtest/gtest.h>

#include <iterator>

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

namespace {

TEST(parse_mountinfo, devices_targets_and_sources) {
  const char* text =
      "22 1 254:1 / / rw,relatime shared:1 - ext4 /dev/root rw\n"
      "23 22 0:21 / /proc rw,nosuid shared:12 - proc proc rw\n"
      // No optional fields before the separator.
      "40 22 7:3 / /tmp/scratch\\040dir/mnt\\134x rw - ext4 /dev/loop3 rw\n"
      // Several optional fields; a bind mount of a folder inside.
      "41 22 259:7 /sub /srv/b rw shared:5 master:2 propagate_from:1 - xfs /dev/nvme0n1p3 rw\n"
      "\n"
      "broken line\n"
      "42 22 7:x / /bad-device rw - ext4 /dev/loop4 rw\n"
      "43 22 7:5 / /no-separator rw ext4 /dev/loop5 rw\n"
      "44 22 4294967295:1048575 / /big rw - ext4 /dev/big rw\n"
      "45 22 7:6 / /no-newline rw - ext4 /dev/loop6 rw";
  const auto got = plat::parse_mountinfo(text);
  const struct {
    std::uint32_t major, minor;
    const char* target;
    const char* source;
  } want[] = {
      {254, 1, "/", "/dev/root"},
      {0, 21, "/proc", "proc"},
      {7, 3, "/tmp/scratch dir/mnt\\x", "/dev/loop3"},
      {259, 7, "/srv/b", "/dev/nvme0n1p3"},
      {4294967295u, 1048575, "/big", "/dev/big"},
      {7, 6, "/no-newline", "/dev/loop6"},
  };
  ASSERT_EQ(got.size(), std::size(want));
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].major, want[i].major) << i;
    EXPECT_EQ(got[i].minor, want[i].minor) << i;
    EXPECT_EQ(got[i].target, want[i].target) << i;
    EXPECT_EQ(got[i].source, want[i].source) << i;
  }
}

TEST(parse_mountinfo, device_numbers_out_of_range_or_malformed) {
  for (const char* no : {"4294967296:0", "7:", ":3", "7:3:1", "-7:3", "7 :3"}) {
    const std::string line = std::string("40 22 ") + no + " / /m rw - ext4 /dev/x rw\n";
    EXPECT_TRUE(plat::parse_mountinfo(line).empty()) << no;
  }
}

}  // namespace
