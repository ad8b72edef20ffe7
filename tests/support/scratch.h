// A folder of the test's own, made before it and removed after it: named
// for the process and the test, so that suites side by side never share
// one. In the system's temporary folder, or in the folder a fixture names
// (a board, say, must be in /dev/shm).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#include "platform/host.h"

class scratch : public ::testing::Test {
 protected:
  scratch() : scratch(std::filesystem::temp_directory_path()) {}
  explicit scratch(const std::filesystem::path& parent)
      : dir((parent / ("ravelor-test-" + std::to_string(plat::self_id()) + "-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name()))
                .string()) {}

  void SetUp() override {
    std::error_code e;
    std::filesystem::remove_all(dir, e);
    ASSERT_TRUE(std::filesystem::create_directories(dir, e)) << dir << ": " << e.message();
  }
  void TearDown() override {
    std::error_code e;
    std::filesystem::remove_all(dir, e);
    EXPECT_FALSE(e) << dir << ": " << e.message();
  }

  // The path of `name` in the folder, as the system's calls take it.
  std::string at(const std::string& name) const { return (std::filesystem::path(dir) / name).string(); }

  const std::string dir;
};
