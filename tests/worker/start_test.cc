#include "worker/start.h"

#include <gtest/gtest.h>

namespace {

constexpr std::int64_t ms = 1000000, s = 1000 * ms;

plat::parent_info parent(const char* name, std::int64_t start, std::int64_t res) {
  plat::parent_info pi;
  pi.known = true;
  pi.name = name;
  pi.start_ns = start;
  pi.res_ns = res;
  return pi;
}

TEST(start_moment, first_copy_or_own) {
  const plat::parent_info driver = parent("ravelor.exe", 1000 * ms, 10 * ms);
  struct row {
    const char* what;
    plat::parent_info pi;
    std::int64_t own, told, want;
  };
  const row rows[] = {
      // When the driver began starting its copies, rounded down to a 10 ms
      // tick, plus the tick.
      {"driver, nothing told", driver, 1400 * ms, 0, 1010 * ms + 3 * s},
      {"any case of its name", parent("RAVELOR.EXE", 1000 * ms, 10 * ms), 1400 * ms, 0,
       1010 * ms + 3 * s},
      // Within the tick, the first copy's start is the finer bound...
      {"the first copy's start told", driver, 1400 * ms, 1003 * ms, 1003 * ms + 3 * s},
      {"told at the tick's first ns", driver, 1400 * ms, 1000 * ms, 1000 * ms + 3 * s},
      // ...and a start outside it is no copy's.
      {"told before the first copy was made", driver, 1400 * ms, 999 * ms, 1010 * ms + 3 * s},
      {"told after the tick", driver, 1400 * ms, 1010 * ms, 1010 * ms + 3 * s},
      // The copy's own start is never passed.
      {"own start finer", driver, 1004 * ms, 0, 1004 * ms + 3 * s},
      {"own start finer than told", driver, 1002 * ms, 1003 * ms, 1002 * ms + 3 * s},
      {"a shell", parent("bash", 1000 * ms, 10 * ms), 1400 * ms, 1003 * ms, 1400 * ms + 3 * s},
      {"a longer name", parent("ravelor.exe2", 1000 * ms, 10 * ms), 1400 * ms, 1003 * ms,
       1400 * ms + 3 * s},
      {"nothing known", plat::parent_info{}, 1400 * ms, 1003 * ms, 1400 * ms + 3 * s},
  };
  for (const row& r : rows)
    EXPECT_EQ(plm::start_moment(r.own, r.pi, r.told), r.want) << r.what;
}

TEST(late_line, reasons) {
  plm::setup_log layout;
  layout.note("waiting for the lock on big.img", 200 * ms);
  layout.note("laying out big.img", 21600 * ms, true);
  plm::setup_log lock;
  lock.note("waiting for the lock on scratch.img", 8000 * ms);
  plm::setup_log small;
  small.note("waiting for the lock on a.img", 100 * ms);
  const plm::setup_log none;
  const std::int64_t moment = 10 * s;  // the copies began at 7 s
  struct row {
    const char* what;
    const plm::setup_log& log;
    std::int64_t own, now;
    const char* want;
  };
  const row rows[] = {
      {"on time", layout, 7 * s, moment - 1 * ms, ""},
      {"within the margin", layout, 7 * s, moment + 50 * ms, ""},
      {"a layout", layout, 7 * s, 7 * s + 21700 * ms,
       "laying out big.img took 21.6 s, 18.7 s past the 3 s start allowance; no operation done; "
       "run again to measure (the layout is kept for the next run)"},
      {"a lock", lock, 7 * s, 15 * s + 10 * ms,
       "waiting for the lock on scratch.img took 8.0 s, 5.0 s past the 3 s start allowance; no "
       "operation done; run again to measure"},
      // Steps too short to explain it: the setup as a whole.
      {"setting up", small, 7 * s, moment + 240 * ms,
       "setting up took 3.2 s, 0.24 s past the 3 s start allowance; no operation done; run again "
       "to measure"},
      {"an empty log", none, 7 * s, moment + 51 * ms,
       "setting up took 3.1 s, 0.05 s past the 3 s start allowance; no operation done; run again "
       "to measure"},
      {"started late", layout, moment + 410 * ms, moment + 500 * ms,
       "started 0.41 s past the 3 s start allowance: more copies than could be started in it; no "
       "operation done"},
  };
  for (const row& r : rows) EXPECT_EQ(plm::late_line(r.log, r.own, moment, r.now), r.want) << r.what;
}

}  // namespace
