// A folder of the test's own for each platform test, removed after it.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"
#include "platform/host.h"

class scratch : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = plat::absolute("files_test-" + std::to_string(plat::self_id()));
    plat::remove_tree(dir);
    bool exists = false;
    std::string why;
    ASSERT_TRUE(plat::make_dir(dir, exists, why)) << dir << ": " << why;
  }
  void TearDown() override { EXPECT_TRUE(plat::remove_tree(dir)) << dir; }
  std::string dir;
};
