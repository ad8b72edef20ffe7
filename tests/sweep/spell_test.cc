/*
 * Holds sweep::utc to a table of nanosecond counts from 1970 and the UTC text wanted for each.
 */
#include "sweep/spell.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(utc, civil_dates) {
  struct {
    // Fractions of a second round down, not toward zero: 999999999 stays in second 0, -1 falls in
    // 1969.
    std::int64_t ns;
    const char* want;
  } cases[] = {
      {0, "1970-01-01T00:00:00Z"},
      {999999999, "1970-01-01T00:00:00Z"},
      {-1, "1969-12-31T23:59:59Z"},
      {951782400LL * 1000000000, "2000-02-29T00:00:00Z"},
      {951868799LL * 1000000000, "2000-02-29T23:59:59Z"},
      {1700000000LL * 1000000000 + 999999999, "2023-11-14T22:13:20Z"},
      {4102444800LL * 1000000000, "2100-01-01T00:00:00Z"},
      {4107542400LL * 1000000000, "2100-03-01T00:00:00Z"},  // 2100 is no leap year
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::utc(c.ns), c.want) << c.ns;
}

}  // namespace
