#include <gtest/gtest.h>

#include "platform/linux/mounts.h"

namespace {

TEST(mount_type, by_device_number) {
  // Optional fields before the " - ", mount points with escapes, a bind
  // mount of /dev (the same device as /dev itself), and a line cut short.
  const char* text =
      "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
      "24 28 0:6 / /dev rw,relatime shared:2 - devtmpfs devtmpfs rw,size=12331760k\n"
      "25 24 0:23 / /dev/shm rw,nosuid,nodev shared:3 master:1 - tmpfs tmpfs rw\n"
      "90 28 0:6 / /tmp/scratch\\040dir/devs rw,relatime shared:2 - devtmpfs devtmpfs rw\n"
      "91 28 0:40 / /tmp/fat rw,nosuid,nodev - fuse.fusefat fusefat rw\n"
      "92 28 0:41 / /cut rw\n"
      "28 1 254:0 / / rw,relatime - ext4 /dev/vda rw";
  const struct {
    unsigned maj, min;
    const char* type;
  } cases[] = {
      {0, 6, "devtmpfs"}, {0, 23, "tmpfs"}, {0, 40, "fuse.fusefat"},
      {254, 0, "ext4"},    {0, 41, ""},      {0, 99, ""},
      {6, 0, ""},  // not "0:6" read the other way round
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::mount_type(text, c.maj, c.min), c.type) << c.maj << ":" << c.min;
}

}  // namespace
