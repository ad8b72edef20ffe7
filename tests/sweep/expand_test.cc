#include "sweep/expand.h"

#include <gtest/gtest.h>

TEST(expand, host_and_rank) {
  struct {
    const char* arg;
    const char* want;
  } cases[] = {
      {"/data/scratch-{rank}.img", "/data/scratch-12.img"},
      {"/{host}/{host}-{rank}", "/node7/node7-12"},
      {"{rank}", "12"},
      {"plain.img", "plain.img"},
      // Anything else in braces stays as it is.
      {"{hostname}{Rank}{rank", "{hostname}{Rank}{rank"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::expand(c.arg, "node7", 12), c.want) << c.arg;
}
