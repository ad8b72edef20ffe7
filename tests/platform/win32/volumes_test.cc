// A whole disk's name, and which of the system's volumes keep a write
// workload off it.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "platform/win32/volumes.h"

namespace {

TEST(whole_disk, the_number_of_a_physical_drive) {
  const struct {
    const char* name;
    bool disk;
    std::uint32_t n;
  } cases[] = {
      {"\\\\.\\PhysicalDrive1", true, 1},
      {"\\\\.\\PhysicalDrive0", true, 0},
      {"//./physicaldrive12", true, 12},  // either slash, any case
      {"\\\\.\\PHYSICALDRIVE4294967295", true, 4294967295u},
      {"\\\\.\\PhysicalDrive4294967296", false, 0},
      {"\\\\.\\PhysicalDrive", false, 0},
      {"\\\\.\\PhysicalDrive1x", false, 0},
      {"\\\\.\\PhysicalDrive-1", false, 0},
      {"\\\\.\\D:", false, 0},  // a volume
      {"D:", false, 0},
      {"PhysicalDrive1", false, 0},  // a file
      {"C:\\PhysicalDrive1", false, 0},
      {"\\\\.\\CdRom0", false, 0},
  };
  for (const auto& c : cases) {
    std::uint32_t n = 99;
    EXPECT_EQ(plat::whole_disk(c.name, n), c.disk) << c.name;
    if (c.disk) {
      EXPECT_EQ(n, c.n) << c.name;
    }
  }
}

plat::volume vol(const char* id, std::vector<std::uint32_t> disks, bool mounted,
                 const char* paths = "", plat::err e = 0) {
  plat::volume v;
  v.name = std::string("\\\\?\\Volume{") + id + "}\\";
  v.paths = paths;
  v.disks = std::move(disks);
  v.mounted = mounted;
  v.e = e;
  return v;
}

TEST(disk_refusal, a_mounted_volume_on_the_disk) {
  const std::string busy = plat::err_text(ERROR_ACCESS_DENIED);
  const struct {
    std::vector<plat::volume> vs;
    int want;
    std::string why;
  } cases[] = {
      {{}, -1, ""},
      // Elsewhere, or on the disk but not mounted (or locked): the writes go.
      {{vol("a", {0}, true, "C:\\"), vol("b", {2}, true, "E:\\")}, -1, ""},
      {{vol("a", {1}, false), vol("b", {1}, false, "F:\\")}, -1, ""},
      {{vol("a", {0}, false, "", ERROR_ACCESS_DENIED)}, -1, ""},
      {{vol("a", {0}, true, "C:\\"), vol("b", {1}, true, "D:\\")},
       1,
       "its volume D:\\ (\\\\?\\Volume{b}\\) is mounted, and Windows would refuse the writes "
       "into it"},
      // Every name it is mounted at; a volume with none by its own.
      {{vol("b", {1}, true, "D:\\, E:\\data\\")},
       0,
       "its volume D:\\, E:\\data\\ (\\\\?\\Volume{b}\\) is mounted, and Windows would refuse "
       "the writes into it"},
      {{vol("a", {1}, false, "F:\\"), vol("b", {1}, true)},
       1,
       "its volume \\\\?\\Volume{b}\\ is mounted, and Windows would refuse the writes into it"},
      // A volume that spans disks lies on each.
      {{vol("s", {0, 1, 3}, true, "S:\\")},
       0,
       "its volume S:\\ (\\\\?\\Volume{s}\\) is mounted, and Windows would refuse the writes "
       "into it"},
      // One that could not be asked may be mounted.
      {{vol("b", {1}, false, "D:\\", ERROR_ACCESS_DENIED)},
       0,
       "cannot tell whether its volume D:\\ (\\\\?\\Volume{b}\\) is mounted: " + busy},
  };
  for (const auto& c : cases) {
    std::string why;
    EXPECT_EQ(plat::disk_refusal(1, c.vs, why), c.want) << c.why;
    EXPECT_EQ(why, c.why);
  }
}

}  // namespace
