// A folder of the test's own, removed after it: named for the process and
// the test, so that suites side by side never share one.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/host.h"

class scratch_test : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("ravelor-test-" + std::to_string(plat::self_id()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }

  std::filesystem::path dir_;
};
