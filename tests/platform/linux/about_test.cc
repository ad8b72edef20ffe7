#include "platform/linux/about.h"

#include <sys/sysmacros.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch.h"

namespace {

TEST(cpuinfo_model, the_first_processors_by_the_line_that_names_it) {
  struct row {
    const char* text;
    const char* want;
  };
  const row rows[] = {
      {"processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 25\nmodel\t\t: 1\n"
       "model name\t: AMD EPYC 7763 64-Core Processor\nstepping\t: 1\n\nprocessor\t: 1\n"
       "model name\t: another\n",
       "AMD EPYC 7763 64-Core Processor"},
      // Where there is no model name: an old ARM's, a MIPS's, a POWER's.
      {"Processor\t: ARMv7 Processor rev 4 (v7l)\nBogoMIPS\t: 38.40\n", "ARMv7 Processor rev 4 (v7l)"},
      {"system type\t\t: MT7621\ncpu model\t\t: MIPS 1004Kc V2.15\n", "MIPS 1004Kc V2.15"},
      {"processor\t: 0\ncpu\t\t: POWER9 (architected), altivec supported\nclock\t\t: 2750.000000MHz\n",
       "POWER9 (architected), altivec supported"},
      // "model name" wins wherever it stands; an empty one is none.
      {"cpu\t: x\nmodel name\t: y\n", "y"},
      {"model name\t:\ncpu\t: z\n", "z"},
      // No line that names it (arm64 gives only numbers), or no text.
      {"processor\t: 0\nCPU implementer\t: 0x41\nCPU part\t: 0xd0c\n", ""},
      {"", ""},
  };
  for (const row& r : rows) EXPECT_EQ(plat::cpuinfo_model(r.text), r.want) << r.text;
}

TEST(scheduler_in_use, the_one_in_brackets) {
  struct row {
    const char* text;
    const char* want;
  };
  const row rows[] = {
      {"[none] mq-deadline kyber \n", "none"},
      {"none [mq-deadline] kyber\n", "mq-deadline"},
      {"noop deadline [cfq]\n", "cfq"},
      // A queue that offers no choice names its one scheduler bare.
      {"none\n", "none"},
      // Nothing that names one: none told.
      {"", ""},
      {"none mq-deadline\n", ""},
      {"[]\n", ""},
      {"[none\n", ""},
      {"none] kyber\n", ""},
      {"[none] [kyber]\n", ""},
      {"[mq deadline]\n", ""},
  };
  for (const row& r : rows) EXPECT_EQ(plat::scheduler_in_use(r.text), r.want) << r.text;
}

namespace fs = std::filesystem;

// A sysfs tree of the test's own: a disk and a partition of it, each
// numbered in dev/block as the kernel links them.
class sysfs : public scratch {
 protected:
  std::string device(const std::string& at, dev_t no) {
    const std::string d = dir + "/devices/" + at;
    fs::create_directories(d);
    fs::create_directories(dir + "/dev/block");
    fs::create_symlink(d, dir + "/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no)));
    return d;
  }
  static void put(const std::string& file, const std::string& text) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << text;
  }
};

TEST_F(sysfs, a_devices_queue_and_model_its_whole_disks) {
  const std::string disk = device("pci/block/sda", makedev(8, 0));
  put(disk + "/size", "1953525168\n");
  put(disk + "/queue/logical_block_size", "512\n");
  put(disk + "/queue/physical_block_size", "4096\n");
  put(disk + "/queue/rotational", "1\n");
  put(disk + "/queue/scheduler", "none [mq-deadline] kyber bfq \n");
  put(disk + "/queue/nr_requests", "64\n");
  put(disk + "/queue/write_cache", "write through\n");
  put(disk + "/device/model", "ST1000DM010-2EP1  \n");
  const std::string part = device("pci/block/sda/sda1", makedev(8, 1));
  put(part + "/partition", "1\n");
  put(part + "/size", "2048\n");
  // What the kernel may write that is no fact: none told.
  const std::string odd = device("virtual/block/loop0", makedev(7, 0));
  put(odd + "/size", "-8\n");
  put(odd + "/queue/rotational", "2\n");
  put(odd + "/queue/scheduler", "none kyber\n");
  put(odd + "/queue/nr_requests", "0x80\n");
  put(odd + "/queue/write_cache", "write back maybe\n");
  device("virtual/block/bare", makedev(7, 1));

  struct row {
    dev_t no;
    bool sized;
    const char* name;
    std::int64_t size, logical, physical;
    int rotates;
    const char* model;
    const char* scheduler;
    std::int64_t nr_requests;
    int write_back;
  };
  const row rows[] = {
      {makedev(8, 0), true, "sda", 1953525168LL * 512, 512, 4096, 1, "ST1000DM010-2EP1", "mq-deadline", 64, 0},
      // A partition: its own size, its disk's queue and model.
      {makedev(8, 1), true, "sda1", 2048 * 512, 512, 4096, 1, "ST1000DM010-2EP1", "mq-deadline", 64, 0},
      // A file's file system's device: not its size.
      {makedev(8, 1), false, "sda1", -1, 512, 4096, 1, "ST1000DM010-2EP1", "mq-deadline", 64, 0},
      {makedev(7, 0), true, "loop0", -1, 0, 0, -1, "", "", 0, -1},
      {makedev(7, 1), true, "bare", -1, 0, 0, -1, "", "", 0, -1},
      // No folder: a file system of no device.
      {makedev(0, 40), true, "", -1, 0, 0, -1, "", "", 0, -1},
  };
  for (const row& r : rows) {
    plat::device_about d;
    plat::about_sysfs(dir, r.no, d, r.sized);
    const std::string of = std::to_string(major(r.no)) + ":" + std::to_string(minor(r.no));
    EXPECT_EQ(d.device, r.name) << of;
    EXPECT_EQ(d.size, r.size) << of;
    EXPECT_EQ(d.logical, r.logical) << of;
    EXPECT_EQ(d.physical, r.physical) << of;
    EXPECT_EQ(d.rotates, r.rotates) << of;
    EXPECT_EQ(d.model, r.model) << of;
    EXPECT_EQ(d.scheduler, r.scheduler) << of;
    EXPECT_EQ(d.nr_requests, r.nr_requests) << of;
    EXPECT_EQ(d.write_back, r.write_back) << of;
  }
  // Write back, the other word.
  put(disk + "/queue/write_cache", "write back\n");
  plat::device_about d;
  plat::about_sysfs(dir, makedev(8, 1), d, true);
  EXPECT_EQ(d.write_back, 1);
}

}  // namespace
