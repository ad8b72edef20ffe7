// The setup in-process, on files each test makes in a folder of its own.
#include "worker/setup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

class setup : public scratch {
 protected:
  // The workload: read%, blksz, begin_blk, end_blk.
  static rav::workload workload(int read_pct, std::uint32_t blksz, std::uint64_t begin,
                              std::uint64_t end) {
    rav::workload p;
    p.read_pct = read_pct;
    p.blksz = blksz;
    p.begin_blk = begin;
    p.end_blk = end;
    p.seed = 7;
    p.iters = 1;
    return p;
  }

};

TEST_F(setup, refusals_say_why) {
  const std::string sub = at("sub"), short_file = at("short.img"), by_one = at("by_one.img");
  fs::create_directories(sub);
  std::ofstream(short_file, std::ios::binary) << std::string(4096, 'x');
  std::ofstream(by_one, std::ios::binary) << std::string(2 * 4096 - 1, 'x');
  struct {
    std::string name;
    rav::workload p;
    std::string why;
  } cases[] = {
      {sub, workload(100, 4096, 0, 1), sub + ": neither a block device nor a regular file"},
      // end_blk x blksz must fit, whatever begin_blk is.
      {short_file, workload(100, 4096, 1, 2),
       short_file + ": end_blk x blksz is 8192 bytes, but it holds only 4096; if it is a layout "
                    "that was cut short, remove it and it is laid out again"},
      // A byte short of the last block is short all the same.
      {by_one, workload(100, 4096, 0, 2),
       by_one + ": end_blk x blksz is 8192 bytes, but it holds only 8191; if it is a layout "
                "that was cut short, remove it and it is laid out again"},
  };
  for (auto& c : cases) {
    plm::setup_log log;
    plm::target t;
    std::string why;
    EXPECT_FALSE(plm::open_target(c.p, c.name.c_str(), false, log, t, why)) << c.name;
    EXPECT_EQ(why, c.why);
  }
  EXPECT_EQ(fs::file_size(short_file), 4096u) << "a refusal changes nothing";
}

TEST_F(setup, a_missing_file_is_laid_out_whole) {
  const std::string name = at("new.img");
  plm::setup_log log;
  plm::target t;
  std::string why;
  ASSERT_TRUE(plm::open_target(workload(50, 4096, 2, 5), name.c_str(), false, log, t, why)) << why;
  EXPECT_TRUE(t.d.is_open());
  EXPECT_EQ(fs::file_size(name), 5u * 4096u);
  ASSERT_EQ(log.steps.size(), 1u);
  EXPECT_EQ(log.steps[0].what, "laying out " + name);
  EXPECT_TRUE(log.steps[0].kept);
  // Nothing else is left in the folder: no temporary.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

}  // namespace
