#include "platform/linux/procstat.h"

#include <gtest/gtest.h>

namespace {

TEST(parse_proc_stat, name_and_start) {
  struct row {
    const char* line;
    bool ok;
    const char* comm;
    std::uint64_t ticks;
    std::uint64_t ppid = 1;
  };
  const row rows[] = {
      {"26002 (ravelor.exe) S 25998 25998 19414 0 -1 4194304 98 0 0 0 0 0 0 0 20 0 1 0 71590 "
       "3129344 396 18446744073709551615 0 0\n",
       true, "ravelor.exe", 71590, 25998},
      // A name with blanks and parentheses of its own ends at the last ')'.
      {"7 (a) b (c)) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 123 0 0", true, "a) b (c)", 123},
      {"8 () R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 5 0", true, "", 5},
      {"9 (x) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 18446744073709551615 0", true, "x",
       18446744073709551615u},
      {"9 (x) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 18446744073709551616 0", false, "", 0},
      // Cut short before the start time, or a field that is not a number.
      {"10 (x) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0", false, "", 0},
      {"11 (x) R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12x 0", false, "", 0},
      {"12 x R 1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12 0", false, "", 0},
      {"13 (x) R -1 1 1 0 -1 0 0 0 0 0 0 0 0 0 20 0 1 0 12 0", false, "", 0},
      {"", false, "", 0},
  };
  for (const row& r : rows) {
    plat::proc_stat st;
    st.comm = "untouched";
    EXPECT_EQ(plat::parse_proc_stat(r.line, st), r.ok) << r.line;
    EXPECT_EQ(st.comm, r.ok ? r.comm : "untouched") << r.line;
    if (r.ok) {
      EXPECT_EQ(st.start_ticks, r.ticks) << r.line;
      EXPECT_EQ(st.ppid, r.ppid) << r.line;
    }
  }
}

TEST(holds_record_lock, posix_and_ofd_held_not_waited_for_nor_flock) {
  const char* head = "pos:\t0\nflags:\t0100002\nmnt_id:\t29\nino:\t1234\n";
  struct row {
    const char* locks;
    bool held;
  };
  const row rows[] = {
      {"lock:\t1: POSIX  ADVISORY  WRITE 4711 08:01:1234 0 EOF\n", true},
      {"lock:\t1: OFDLCK ADVISORY  READ -1 08:01:1234 0 4095\n", true},
      {"lock:\t1: FLOCK  ADVISORY  WRITE 4711 08:01:1234 0 EOF\n", false},
      {"lock:\t1: -> POSIX  ADVISORY  WRITE 4712 08:01:1234 0 EOF\n", false},
      {"lock:\t1: FLOCK  ADVISORY  READ 4711 08:01:1234 0 EOF\n"
       "lock:\t2: POSIX  ADVISORY  WRITE 4711 08:01:1234 0 EOF",
       true},
      {"", false},
  };
  for (const row& r : rows)
    EXPECT_EQ(plat::holds_record_lock(std::string(head) + r.locks), r.held) << r.locks;
}

TEST(ticks_ns, long_uptimes_and_odd_rates) {
  EXPECT_EQ(plat::ticks_ns(71590, 100), 715900000000);
  EXPECT_EQ(plat::ticks_ns(1, 3), 333333333);  // rounded down
  // 30 years of ticks at 1000 a second: ticks x 10^9 alone would overflow.
  EXPECT_EQ(plat::ticks_ns(946080000000, 1000), 946080000000000000);
  EXPECT_EQ(plat::ticks_ns(5, 0), 0);
}

TEST(parse_proc_io, read_and_write_requests) {
  struct row {
    const char* text;
    bool ok;
    std::uint64_t ops;
  };
  const row rows[] = {
      {"rchar: 6976\nwchar: 0\nsyscr: 10\nsyscw: 4\nread_bytes: 0\nwrite_bytes: 0\ncancelled_write_bytes: 0\n",
       true, 14},
      {"syscw: 18446744073709551614\nsyscr: 1", true, 18446744073709551615u},
      // Either missing, one that is not a number, or a sum past 64 bits.
      {"rchar: 6976\nsyscr: 10\n", false, 0},
      {"syscr: 10\nsyscw: 4x\n", false, 0},
      {"syscr: \nsyscw: 4\n", false, 0},
      {"syscr: 18446744073709551615\nsyscw: 1\n", false, 0},
      {"", false, 0},
  };
  for (const row& r : rows) {
    std::uint64_t ops = 99;
    EXPECT_EQ(plat::parse_proc_io(r.text, ops), r.ok) << r.text;
    EXPECT_EQ(ops, r.ok ? r.ops : 99u) << r.text;
  }
}

}  // namespace
