// What of a range no written span covers: the counting as a table, and the
// platform's answer for files a test makes.
#include "platform/written.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace fs = std::filesystem;

namespace {

constexpr std::uint64_t k = 4096;

struct row {
  const char* what;
  std::vector<plat::span> written;
  std::uint64_t begin, end, want;
};

const row rows[] = {
    {"nothing written", {}, 0, 8 * k, 8 * k},
    {"an empty range", {}, 5 * k, 5 * k, 0},
    {"all written", {{0, 8 * k}}, 0, 8 * k, 0},
    {"written past both ends", {{0, 100 * k}}, 3 * k, 5 * k, 0},
    {"a hole at the start", {{2 * k, 6 * k}}, 0, 8 * k, 2 * k},
    {"a hole at the end", {{0, 5 * k}}, 0, 8 * k, 3 * k},
    {"a hole between", {{0, k}, {4 * k, 4 * k}}, 0, 8 * k, 3 * k},
    {"holes everywhere", {{k, k}, {3 * k, k}, {5 * k, k}}, 0, 8 * k, 5 * k},
    {"spans before the range", {{0, k}, {k, k}}, 4 * k, 8 * k, 4 * k},
    {"a span before, one inside", {{0, k}, {6 * k, k}}, 4 * k, 8 * k, 3 * k},
    {"spans after the range", {{9 * k, k}}, 0, 8 * k, 8 * k},
    {"a span across the start", {{0, 5 * k}}, 4 * k, 8 * k, 3 * k},
    {"a span across the end", {{6 * k, 10 * k}}, 4 * k, 8 * k, 2 * k},
    {"overlapping spans", {{0, 3 * k}, {k, 4 * k}, {2 * k, k}}, 0, 8 * k, 3 * k},
    {"empty spans", {{2 * k, 0}, {3 * k, k}}, 0, 4 * k, 3 * k},
    {"bytes, not blocks", {{1, 10}, {100, 1}}, 0, 200, 189},
    {"a span to the end of the offsets", {{k, UINT64_MAX}}, 0, 8 * k, k},
    {"past 4 GiB", {{(1ull << 32), k}}, (1ull << 32) - k, (1ull << 32) + 2 * k, 2 * k},
};

TEST(written, gaps_in_a_range) {
  for (const row& r : rows)
    EXPECT_EQ(plat::unwritten(r.written, r.begin, r.end), r.want) << r.what;
}

TEST(written, holes_told_by_the_allocation_alone) {
  struct {
    const char* what;
    std::uint64_t size, allocated, begin, end, want;
  } cases[] = {
      {"none allocated, all read", 8 * k, 0, 0, 8 * k, 8 * k},
      {"all allocated", 8 * k, 8 * k, 0, 8 * k, 0},
      {"more allocated than held", 8 * k - 1, 8 * k, 0, 8 * k - 1, 0},
      {"half allocated, all read", 8 * k, 4 * k, 0, 8 * k, 4 * k},
      // The 4 holes may all be in the half not read.
      {"half allocated, half read", 8 * k, 4 * k, 4 * k, 8 * k, 0},
      {"a quarter allocated, half read", 8 * k, 2 * k, 0, 4 * k, 2 * k},
      {"none allocated, a block read", 8 * k, 0, 3 * k, 4 * k, k},
  };
  for (const auto& c : cases)
    EXPECT_EQ(plat::unallocated_at_least(c.size, c.allocated, c.begin, c.end), c.want) << c.what;
}

class written_file : public scratch {
 protected:
  // The platform's count for [begin, end) of the file.
  plat::unwritten_count count(const fs::path& p, std::uint64_t begin, std::uint64_t end) {
    plat::dev d;
    plat::err e = 0;
    EXPECT_EQ(plat::open_dev(p.string().c_str(), false, false, d, e), plat::open_status::ok)
        << plat::err_text(e);
    plat::unwritten_count u;
    EXPECT_EQ(plat::unwritten(d, begin, end, u), 0);
    return u;
  }

};

TEST_F(written_file, holes_and_data) {
  const fs::path sparse = at("sparse"), data = at("data"), part = at("part");
  std::ofstream(sparse, std::ios::binary).close();
  fs::resize_file(sparse, 64 * k);
  std::ofstream(data, std::ios::binary) << std::string(64 * k, 'x');
  {
    std::ofstream f(part, std::ios::binary);
    f.seekp(16 * k);
    f << std::string(16 * k, 'x');
  }
  fs::resize_file(part, 64 * k);

  EXPECT_EQ(count(sparse, 0, 64 * k).bytes, 64 * k);
  EXPECT_EQ(count(data, 0, 64 * k).bytes, 0u);
  EXPECT_FALSE(count(data, 0, 64 * k).at_least);
  // Exact where the system tells the file's map, a bound where it tells
  // only its allocation (Wine): here the same.
  EXPECT_EQ(count(part, 0, 64 * k).bytes, 48 * k);
  EXPECT_EQ(count(part, 16 * k, 32 * k).bytes, 0u);
}

}  // namespace
