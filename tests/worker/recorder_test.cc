// The record's largest size, which its room is taken for at setup, and the
// error it keeps.
#include "worker/recorder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

rec::record copy_of(const char* host) {
  rec::record r;
  r.host = host;
  r.pid = 4312;
  r.args = {"70", "100", "4096", "0", "25600", "7", "10000", "scratch \"one\".img"};
  return r;
}

// As long a record as a copy can make: failed with the longest error, and
// every latency in a bucket of its own.
rec::record fullest(std::uint64_t iters, char ch) {
  rec::record r = copy_of("node7");
  r.error.assign(plm::max_error, ch);
  r.clock = r.wall = {-1234567890123456789, -1234567890123456789, -1234567890123456789};
  std::uint64_t left = iters;
  for (int b = rec::nbuckets - 1; b >= 0 && left > 0; --b)
    for (rec::direction* d : {&r.read, &r.write})
      if (left > 0) {
        d->lat.add(rec::bounds_of(b).hi);
        --left;
      }
  for (rec::direction* d : {&r.read, &r.write}) {
    d->ops = d->lat.n;
    d->bytes = d->lat.n * 1073741824;
    d->errors = 1;
  }
  return r;
}

TEST(records, largest_bounds_the_fullest_records) {
  // Few operations, and more than the buckets of both directions.
  for (std::uint64_t iters : {0u, 1u, 7u, 500u, 2u * rec::nbuckets + 100u}) {
    for (char ch : {'\x01', '"', 'x'}) {
      const rec::record r = fullest(iters, ch);
      const std::size_t bound = plm::largest_record(r, iters);
      EXPECT_LE(rec::to_json(r).size(), bound) << iters << " operations";
      // A bound, not a guess: within a few bytes of the record's own kind.
      if (ch == '\x01') {
        EXPECT_LT(bound, rec::to_json(r).size() + 2000 + 12 * iters);
      }
    }
  }
}

TEST(records, largest_grows_with_the_operations_until_the_buckets_are_full) {
  const rec::record r = copy_of("node7");
  EXPECT_LT(plm::largest_record(r, 10), plm::largest_record(r, 1000));
  // Counts of as many digits, and no bucket left to fill.
  EXPECT_EQ(plm::largest_record(r, 2 * rec::nbuckets), plm::largest_record(r, 9000));
}

TEST(records, error_is_kept_whole_up_to_its_bound_and_cut_between_characters) {
  EXPECT_EQ(plm::recorded_error("x.img: short"), "x.img: short");
  const std::string exact(plm::max_error, 'a');
  EXPECT_EQ(plm::recorded_error(exact), exact);
  std::string euros;
  while (euros.size() < 2 * plm::max_error) euros += "\xe2\x82\xac";  // 3 bytes each
  const std::string cut = plm::recorded_error(euros);
  EXPECT_EQ(cut.size(), plm::max_error / 3 * 3);
  EXPECT_EQ(cut, euros.substr(0, cut.size()));
}

}  // namespace
