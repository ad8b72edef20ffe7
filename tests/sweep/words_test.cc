#include "sweep/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// A title says the workload in words; what is no workload the sweep could
// have run stays as it was given.
TEST(words, workload_in_words) {
  using v = std::vector<std::string>;
  struct {
    v fields;
    const char* want;
  } cases[] = {
      {{"70", "100", "4096", "0", "65536", "7", "20000"},
       "70% reads, 100% random, 4 KiB blocks, blocks 0-65535, 20000 ops per copy, on /dev/loop3"},
      {{"0", "0", "1048576", "16", "17", "1", "1"},
       "0% reads, 0% random, 1 MiB blocks, blocks 16-16, 1 op per copy, on /dev/loop3"},
      {{"100", "50", "512", "0", "10", "7", "3"},
       "100% reads, 50% random, 512 bytes blocks, blocks 0-9, 3 ops per copy, on /dev/loop3"},
      {{"70", "100", "4096", "0", "65536", "7", ""},
       "70% reads, 100% random, 4 KiB blocks, blocks 0-65535, on /dev/loop3"},
      // A seed given signed, as the sweep takes it: a workload as any.
      {{"70", "100", "4096", "0", "65536", "-7", "2"},
       "70% reads, 100% random, 4 KiB blocks, blocks 0-65535, 2 ops per copy, on /dev/loop3"},
      {{"101", "100", "4096", "0", "65536", "7", "1"}, "101 100 4096 0 65536 7 1 on /dev/loop3"},
      // Past the largest byte offset, which the worker refuses.
      {{"70", "100", "4096", "0", "2251799813685248", "7", "1"}, "70 100 4096 0 2251799813685248 7 1 on /dev/loop3"},
      {{"70", "100", "4096", "9", "9", "7", "1"}, "70 100 4096 9 9 7 1 on /dev/loop3"},
      {{"70", "100", "4k", "0", "9", "7", "1"}, "70 100 4k 0 9 7 1 on /dev/loop3"},
      {{"70", "100", "0", "0", "9", "7", "1"}, "70 100 0 0 9 7 1 on /dev/loop3"},
      {{"70", "100", "4096"}, "70 100 4096 on /dev/loop3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::words(c.fields, "/dev/loop3"), c.want) << c.want;
}

// A matrix's title says its region in bytes, which each block size's runs
// cover alike, and leaves the block size to the cells.
TEST(words, matrix_in_words) {
  using v = std::vector<std::string>;
  struct {
    v fields;
    const char* want;
  } cases[] = {
      {{"70", "100", "4096", "0", "65536", "7", "20000"},
       "70% reads, 100% random, the first 256 MiB, 20000 ops per copy, on /dev/loop3"},
      {{"0", "50", "4096", "256", "512", "7", ""}, "0% reads, 50% random, 1 MiB from byte 1048576, on /dev/loop3"},
      {{"100", "0", "512", "1", "4", "7", "1"}, "100% reads, 0% random, 1536 bytes from byte 512, 1 op per copy, on /dev/loop3"},
      {{"101", "100", "4096", "0", "65536", "7", "1"}, "101 100 4096 0 65536 7 1 on /dev/loop3"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::matrix_words(c.fields, "/dev/loop3"), c.want) << c.want;
}
