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

// A whole fdinfo text: its other lines are no locks; the locks the open
// file holds, and those waiting for them, come as /proc/locks has them.
TEST(parse_locks, of_an_open_file) {
  const std::string head = "pos:\t0\nflags:\t0100002\nmnt_id:\t29\nino:\t1234\n";
  EXPECT_TRUE(plat::parse_locks(head).empty());
  const auto ls = plat::parse_locks(head +
                                    "lock:\t1: FLOCK  ADVISORY  READ 4711 08:01:1234 0 EOF\n"
                                    "lock:\t2: -> POSIX  ADVISORY  WRITE 4712 08:01:1234 0 EOF\n"
                                    "lock:\t3: OFDLCK ADVISORY  READ -1 08:01:1234 0 4095");
  ASSERT_EQ(ls.size(), 3u);
  EXPECT_EQ(ls[0].kind, "FLOCK");
  EXPECT_FALSE(ls[0].waiting);
  EXPECT_EQ(ls[1].kind, "POSIX");
  EXPECT_TRUE(ls[1].waiting);
  EXPECT_EQ(ls[2].kind, "OFDLCK");
  EXPECT_EQ(ls[2].pid, -1);
}

// The lines of /proc/locks, and of fdinfo after "lock:", as the guard
// reads them to find a lease or a flock of a file and who holds it.
TEST(parse_locks, kind_holder_and_file) {
  struct row {
    const char* line;
    bool ok;
    const char* kind = "";
    bool write = false, waiting = false;
    std::int64_t pid = 0;
    std::uint32_t major = 0, minor = 0;
    std::uint64_t ino = 0;
  };
  const row rows[] = {
      {"1: LEASE  ACTIVE    READ 1685 fe:00:10952882 0 EOF", true, "LEASE", false, false, 1685, 254, 0,
       10952882},
      {"2: DELEG  ACTIVE    READ 0 08:11:77 0 EOF", true, "DELEG", false, false, 0, 8, 17, 77},
      {"3: FLOCK  ADVISORY  WRITE 4711 103:02:1234 0 EOF", true, "FLOCK", true, false, 4711, 259, 2,
       1234},
      {"4: -> FLOCK  ADVISORY  READ 4712 08:01:1234 0 EOF", true, "FLOCK", false, true, 4712, 8, 1,
       1234},
      {"5: OFDLCK ADVISORY  READ -1 08:01:1234 0 4095", true, "OFDLCK", false, false, -1, 8, 1, 1234},
      {"lock:\t6: POSIX  ADVISORY  WRITE 99 00:1f:5 100 199", true, "POSIX", true, false, 99, 0, 31, 5},
      // A lease being given up.
      {"7: LEASE  BREAKING  UNLCK 1685 fe:00:9 0 EOF", true, "LEASE", false, false, 1685, 254, 0, 9},
      // Not a lock's line: fdinfo's others, or cut short, or a file that
      // is not major:minor:inode.
      {"pos:\t0", false},
      {"ino:\t1234", false},
      {"8: FLOCK  ADVISORY  WRITE 4711", false},
      {"9: FLOCK  ADVISORY  WRITE 4711 08:01 0 EOF", false},
      {"10: FLOCK  ADVISORY  WRITE 4711 0g:01:5 0 EOF", false},
      {"11: FLOCK  ADVISORY  SHARE 4711 08:01:5 0 EOF", false},
      {"x: FLOCK  ADVISORY  WRITE 4711 08:01:5 0 EOF", false},
      {"", false},
  };
  for (const row& r : rows) {
    const auto ls = plat::parse_locks(r.line);
    ASSERT_EQ(ls.size(), r.ok ? 1u : 0u) << r.line;
    if (!r.ok) continue;
    const plat::lock_line& l = ls.front();
    EXPECT_EQ(l.kind, r.kind) << r.line;
    EXPECT_EQ(l.write, r.write) << r.line;
    EXPECT_EQ(l.waiting, r.waiting) << r.line;
    EXPECT_EQ(l.pid, r.pid) << r.line;
    EXPECT_EQ(l.major, r.major) << r.line;
    EXPECT_EQ(l.minor, r.minor) << r.line;
    EXPECT_EQ(l.ino, r.ino) << r.line;
  }
  // Every line of a table.
  EXPECT_EQ(plat::parse_locks("1: FLOCK  ADVISORY  READ 1 08:01:5 0 EOF\n"
                              "1: -> FLOCK  ADVISORY  WRITE 2 08:01:5 0 EOF\n"
                              "2: LEASE  ACTIVE    READ 3 08:01:6 0 EOF\n")
                .size(),
            3u);
}

TEST(pid_levels, namespaces_from_procs_to_its_own) {
  EXPECT_EQ(plat::pid_levels("Name:\tplomet.exe\nPid:\t4711\nNSpid:\t4711\nNStgid:\t4711\n"), 1u);
  EXPECT_EQ(plat::pid_levels("Pid:\t4711\nNSpid:\t4711\t12\t1\n"), 3u);
  EXPECT_EQ(plat::pid_levels("Name:\tx\nPid:\t4711\n"), 0u);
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

TEST(parse_cpu_line, busy_and_all_of_the_machine) {
  struct row {
    const char* text;
    bool ok;
    std::uint64_t busy, all;
  } rows[] = {
      // user nice system idle iowait irq softirq steal guest guest_nice:
      // guest is in user already, iowait is free time.
      {"cpu  100 2 30 500 40 5 6 7 50 1\ncpu0 50 1 15 250 20 2 3 3 25 0\nintr 1\n", true, 150, 690},
      {"cpu  0 0 0 900 0 0 0 0 0 0\n", true, 0, 900},
      // An older kernel's four.
      {"cpu  10 0 5 85\n", true, 15, 100},
      {"cpu  10 0 5\n", false, 0, 0},
      {"cpu0 10 0 5 85 0 0 0 0\n", false, 0, 0},
      {"cpu  10 x 5 85\n", false, 0, 0},
      {"cpu  99999999999999999999 0 0 1\n", false, 0, 0},
      {"", false, 0, 0},
  };
  for (const row& r : rows) {
    plat::cpu_ticks t;
    EXPECT_EQ(plat::parse_cpu_line(r.text, t), r.ok) << r.text;
    if (!r.ok) continue;
    EXPECT_EQ(t.busy, r.busy) << r.text;
    EXPECT_EQ(t.all, r.all) << r.text;
  }
}
