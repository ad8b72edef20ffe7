// A text a unit test made, compared with its golden file as the harness
// compares the programs' output (tests/support/harness.cmake): with
// RAVELOR_REGOLD=1 a golden file that differs is written anew from the
// text instead of failing the test.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

inline void expect_golden(const std::string& got, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::string want(std::istreambuf_iterator<char>(in), {});
  if (got == want) return;
  const char* regold = std::getenv("RAVELOR_REGOLD");
  if (regold != nullptr && std::string(regold) == "1") {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << got;
    std::cout << "rewrote " << path << "\n";
    return;
  }
  EXPECT_EQ(got, want) << "golden file " << path;
}
