// The devices under a device, over a sysfs tree of the test's own; and a
// device's stat file read.
#include "platform/linux/disks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace {

namespace fs = std::filesystem;

class holders : public scratch {
 protected:
  // A device's folder with its counters, under devices/.
  void device(const std::string& at) {
    fs::create_directories(dir + "/devices/" + at);
    std::ofstream(dir + "/devices/" + at + "/stat") << "0 0 0 0 0 0 0 0 0 0 0\n";
  }
  void part(const std::string& at) {
    device(at);
    std::ofstream(dir + "/devices/" + at + "/partition") << "1\n";
  }
  // /sys/dev/block/MAJ:MIN and /sys/class/block/NAME, as the kernel links them.
  void numbered(dev_t no, const std::string& at) {
    fs::create_directories(dir + "/dev/block");
    fs::create_directories(dir + "/class/block");
    const std::string to = dir + "/devices/" + at;
    fs::create_symlink(to, dir + "/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no)));
    fs::create_symlink(to, dir + "/class/block/" + fs::path(at).filename().string());
  }
  void member(const std::string& of, const std::string& name) {
    fs::create_directories(dir + "/devices/" + of + "/slaves");
    fs::create_symlink(fs::read_symlink(dir + "/class/block/" + name), dir + "/devices/" + of + "/slaves/" + name);
  }
};

TEST_F(holders, each_device_under_a_device_once_the_one_it_is_first) {
  part("pci/block/sda/sda1");
  device("pci/block/sda");
  device("pci/block/sdb");
  device("virtual/block/md0");
  device("virtual/block/dm-0");
  device("virtual/block/dm-1");
  device("virtual/block/loop0");
  fs::create_directories(dir + "/devices/virtual/block/nostat");
  numbered(makedev(8, 0), "pci/block/sda");
  numbered(makedev(8, 1), "pci/block/sda/sda1");
  numbered(makedev(8, 16), "pci/block/sdb");
  numbered(makedev(9, 0), "virtual/block/md0");
  numbered(makedev(253, 0), "virtual/block/dm-0");
  numbered(makedev(253, 1), "virtual/block/dm-1");
  numbered(makedev(7, 0), "virtual/block/loop0");
  numbered(makedev(0, 40), "virtual/block/nostat");
  // A RAID of a partition and a disk, a mapping over it, and one that
  // names itself.
  member("virtual/block/md0", "sda1");
  member("virtual/block/md0", "sdb");
  member("virtual/block/dm-0", "md0");
  member("virtual/block/dm-1", "dm-1");
  // A loop device's file, on a file system whose device the tree says is
  // sdb.
  std::ofstream(dir + "/backing") << "x";
  struct stat st;
  ASSERT_EQ(::stat((dir + "/backing").c_str(), &st), 0);
  fs::create_directories(dir + "/devices/virtual/block/loop0/loop");
  std::ofstream(dir + "/devices/virtual/block/loop0/loop/backing_file") << dir << "/backing\n";
  fs::remove(dir + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));
  fs::create_symlink(dir + "/devices/pci/block/sdb",
                     dir + "/dev/block/" + std::to_string(major(st.st_dev)) + ":" + std::to_string(minor(st.st_dev)));

  struct row {
    dev_t no;
    std::vector<std::string> want;
  };
  const row rows[] = {
      {makedev(8, 0), {"sda"}},
      {makedev(8, 1), {"sda"}},
      {makedev(9, 0), {"md0", "sda", "sdb"}},
      {makedev(253, 0), {"dm-0", "md0", "sda", "sdb"}},
      {makedev(253, 1), {"dm-1"}},
      {makedev(7, 0), {"loop0", "sdb"}},
      // No counters, or no folder at all: a file system of no device.
      {makedev(0, 40), {}},
      {makedev(0, 99), {}},
  };
  for (const row& r : rows)
    EXPECT_EQ(plat::disks_of(dir, r.no), r.want) << major(r.no) << ":" << minor(r.no);
}

TEST(disk_stat, the_counters_of_a_stat_file) {
  plat::disk_counts c;
  // Eleven numbers of an old kernel, or more of a newer (discards, flushes).
  ASSERT_TRUE(plat::parse_disk_stat("    1234       5    67890      111     2000      300    40000      222"
                                    "        7      555      999\n",
                                    c));
  EXPECT_EQ(c.reads, 1234u);
  EXPECT_EQ(c.read_merges, 5u);
  EXPECT_EQ(c.read_sectors, 67890u);
  EXPECT_EQ(c.read_ms, 111u);
  EXPECT_EQ(c.writes, 2000u);
  EXPECT_EQ(c.write_merges, 300u);
  EXPECT_EQ(c.write_sectors, 40000u);
  EXPECT_EQ(c.write_ms, 222u);
  EXPECT_EQ(c.busy_ms, 555u);
  EXPECT_EQ(c.queue_ms, 999u);
  EXPECT_TRUE(plat::parse_disk_stat("1 2 3 4 5 6 7 8 9 10 11 0 0 0 0 0 0\n", c));
  EXPECT_EQ(c.queue_ms, 11u);
  for (const char* bad : {"", "1 2 3 4 5 6 7 8 9 10\n", "1 2 3 x 5 6 7 8 9 10 11\n",
                          "1 2 3 4 5 6 7 8 9 10 11x\n", "99999999999999999999 2 3 4 5 6 7 8 9 10 11\n"})
    EXPECT_FALSE(plat::parse_disk_stat(bad, c)) << bad;
}

}  // namespace
