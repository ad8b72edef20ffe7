#include "sweep/plot_command.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/files.h"

// What plot reads: up to a line longer than any the sweep writes, which
// it names; the bound itself is no error.
TEST(plot_command, input_of_bounded_lines) {
  std::string file, why, text;
  const std::string body = "12345678\n1234567890\n";
  ASSERT_TRUE(plat::write_temp(plat::temp_dir(), "ravelor-plot-test", body, file, why)) << why;
  EXPECT_TRUE(sweep::read_input(file, 10, text, why)) << why;
  EXPECT_EQ(text, body);
  EXPECT_FALSE(sweep::read_input(file, 9, text, why));
  EXPECT_EQ(why, file + ": line 2 is longer than 9 bytes, which no line of a sweep is");
  plat::remove_file(file);
  EXPECT_FALSE(sweep::read_input(plat::temp_dir(), 10, text, why));
  EXPECT_EQ(why, plat::temp_dir() + " is not a regular file (a folder): plot reads the CSV or JSON lines of a sweep");
}
