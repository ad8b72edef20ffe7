#include "driver/workers.h"

#include <gtest/gtest.h>

#include "lost.h"

namespace {

// A copy whose end could not be seen is not known to have done its work:
// the run must not pass for good on it.
TEST(reap_workers, a_failed_wait_counts_as_a_failed_copy) {
  rav::worker_table t;
  t.n = 3;
  for (int i = 0; i < t.n; ++i) t.procs[static_cast<std::size_t>(i)] = unit::lost_proc();
  EXPECT_EQ(rav::reap_workers(t), 3);
}

}  // namespace
