/*
 * Pins the exact wording that tells why a device is in use. A device_use holds a relation, a
 * device name and a use; said makes a phrase of it alone, and said_of joins it to a lead that
 * already names another device or file.
 */
#include "platform/linux/uses.h"

#include <gtest/gtest.h>

namespace {

TEST(guard_texts, what_uses_a_device) {
  using plat::rel;
  // For rel::self the name is left out and the use stands alone; a partition or whole disk is
  // named, since it is not the device asked about.
  const struct {
    plat::device_use f;
    const char* want;
  } cases[] = {
      {{rel::self, "loop3", "mounted at /mnt/x"}, "mounted at /mnt/x"},
      {{rel::partition, "loop3p1", "mounted at /mnt/x"},
       "its partition loop3p1 is mounted at /mnt/x"},
      {{rel::whole, "loop3", "in use as swap"}, "its whole disk loop3 is in use as swap"},
      {{rel::self, "sdb", "in use by md0"}, "in use by md0"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::said(c.f), c.want);
}

TEST(guard_texts, a_device_it_depends_on) {
  using plat::rel;
  // The relation picks the joining word: "which is" for the device itself, "whose partition" or
  // "whose whole disk" with the name for the others.
  const struct {
    const char* lead;
    plat::device_use f;
    const char* want;
  } cases[] = {
      {"backs loop5", {rel::self, "loop5", "mounted at /mnt/x"},
       "backs loop5, which is mounted at /mnt/x"},
      {"its backing file backs loop5", {rel::self, "loop5", "mounted at /mnt/x"},
       "its backing file backs loop5, which is mounted at /mnt/x"},
      {"backs loop5", {rel::partition, "loop5p1", "in use as swap"},
       "backs loop5, whose partition loop5p1 is in use as swap"},
      {"its backing device sdb1", {rel::whole, "sdb", "in use by md0"},
       "its backing device sdb1, whose whole disk sdb is in use by md0"},
      {"its backing file backs loop5", {rel::self, "loop5", plat::busy("Device or resource busy")},
       "its backing file backs loop5, which is in use by the system or another program "
       "(it cannot be opened exclusively: Device or resource busy)"},
  };
  for (const auto& c : cases) EXPECT_EQ(plat::said_of(c.lead, c.f), c.want);
}

}  // namespace
