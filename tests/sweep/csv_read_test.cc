#include "sweep/csv_read.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sweep/csv.h"
#include "sweep/read_back.h"
#include "sweep/rows.h"

namespace {

// Every kind of row the sweep writes reads back as it was written: the
// row read, written again, is the same text, column by column.
TEST(csv_read, rows_read_back_as_written) {
  std::string text = sweep::csv_head();
  for (const auto& [what, r] : rows::written()) text += sweep::csv_row(r);
  std::vector<sweep::row> got;
  std::string why;
  ASSERT_TRUE(read_back::rows_of(sweep::read_csv, text, got, why)) << why;
  const auto want = rows::written();
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(sweep::csv_row(got[i]), sweep::csv_row(want[i].second)) << want[i].first;
    EXPECT_TRUE(got[i].told) << want[i].first;
    EXPECT_FALSE(got[i].histograms) << "a CSV holds none";
  }
}

// A row of an earlier version, which did not say what was asked, is read
// as one that did not: of 40 columns, and of the version whose checked
// rows had six more than its header.
TEST(csv_read, rows_of_earlier_versions) {
  const std::string row = sweep::csv_row(rows::written()[2].second);
  // This version's row cut to the first 40 and 46 columns.
  const auto first = [](const std::string& s, std::size_t n) {
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) at = s.find(',', at) + 1;
    return s.substr(0, at - 1) + "\n";
  };
  const std::string head40 = first(sweep::csv_head(), 40);
  for (const std::size_t n : {40u, 46u}) {
    std::vector<sweep::row> got;
    std::string why;
    ASSERT_TRUE(read_back::rows_of(sweep::read_csv, head40 + first(row, n), got, why)) << n << ": " << why;
    ASSERT_EQ(got.size(), 1u);
    EXPECT_FALSE(got[0].told) << n;
    ASSERT_TRUE(got[0].ok && got[0].lat && got[0].read_lat && got[0].write_lat) << n;
    EXPECT_EQ(got[0].lat->p99, 1000000u);
    EXPECT_EQ(got[0].read_lat->p99, 300000u);
    EXPECT_EQ(got[0].workload.back(), "3");
  }
}

}  // namespace
