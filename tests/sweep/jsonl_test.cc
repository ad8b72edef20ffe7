/*
 * Pins the text of the sweep's JSON lines. Made runs go through row_of() and json_row(), or a
 * row's device slots through device_over_time_json(), and the result is compared with literals
 * written out by hand. Where the whole text is compared, key order, spacing and number of decimals
 * all count, so a change of format means changing these literals too; the find() checks look at
 * one stretch of the line alone. Cases that need an odd run alter their own copy of a made one, so
 * the tests share no state and can run in any order.
 */
#include "sweep/jsonl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "sweep/rows.h"
#include "sweep/runs.h"

namespace {

// Checked runs' JSON lines end with their counts, a failed run's too;
// others have none.
TEST(json, checked_runs) {
  sweep::run_result good = good_run();
  // In order: checks on, sectors checked, unstamped, corrupt, misplaced, stale, untracked. The
  // distinct values 48, 2 and 9 would show two of those counts swapped.
  good.verify = {true, 48, 2, 0, 0, 0, 9};
  sweep::run_result failed = failed_run();
  failed.verify = {true, 40, 0, 0, 1, 0, 0};
  const std::string tail = ",\"verify\":{\"checked\":48,\"unstamped\":2,\"corrupt\":0,\"misplaced\":0,"
                           "\"stale\":0,\"untracked\":9}}\n";
  const std::string j = sweep::json_row(sweep::row_of(good)), plain = sweep::json_row(sweep::row_of(good_run()));
  // Dropping the last two characters takes off the closing brace and the newline, which the tail
  // brings back after its own object. Equality then proves that the counts come last and that
  // nothing before them changes when a run is checked.
  EXPECT_EQ(j, plain.substr(0, plain.size() - 2) + tail);
  const std::string f = sweep::json_row(sweep::row_of(failed));
  // A failed run's figures are null, yet its counts are kept, right after the last of those nulls.
  EXPECT_NE(f.find("\"write_latency_ms\":null,\"verify\":{\"checked\":40,\"unstamped\":0,\"corrupt\":0,\"misplaced\":1,"),
            std::string::npos)
      << f;
  // The key itself is absent from an unchecked run, not null as other missing parts are.
  EXPECT_EQ(plain.find("verify"), std::string::npos);
}

// The device's counters over the slots: read 0.5 ms before the run's
// begin, 1.5 ms after it and just after its end, 2.25 ms in. The first
// slot holds two thirds of what the device did by the second reading, the
// last (of what is left of the run, 1.25 ms) the rest.
TEST(json, device_over_time) {
  const sweep::row r = sweep::row_of(rows::with_readings(good_run()));
  // Rates divide by each slot's own length. In the first, 6 reads in 1 ms are 6000 a second, and
  // 48 sectors of 512 bytes are 23.438 MiB/s. The last is 1.25 ms long, since the run's final
  // quarter millisecond joins it instead of making a third slot: 6 reads give 4800 a second, and 1
  // ms busy gives 80%. The time per write is null in the first slot, which has no writes to divide
  // by.
  EXPECT_EQ(sweep::device_over_time_json(r.dev_line, r.line.width_ns),
            "{\"slot_ms\":1.000000,\"devices\":[{\"host\":\"node7\",\"name\":\"loop0\",\"first\":true,\"slots\":["
            "{\"from_ms\":0.000000,\"ms\":1.000000,\"reads\":6,\"writes\":0,\"read_merges\":0,\"write_merges\":0,"
            "\"read_sectors\":48,\"write_sectors\":0,\"read_ms\":1,\"write_ms\":0,\"busy_ms\":0,\"queue_ms\":2,"
            "\"read_ops_per_sec\":6000.000,\"write_ops_per_sec\":0.000,\"read_mib_per_sec\":23.438,"
            "\"write_mib_per_sec\":0.000,\"util_pct\":0.000,\"queue\":2.000,\"read_ms_per_op\":0.167,"
            "\"write_ms_per_op\":null},"
            "{\"from_ms\":1.000000,\"ms\":1.250000,\"reads\":6,\"writes\":3,\"read_merges\":1,\"write_merges\":0,"
            "\"read_sectors\":24,\"write_sectors\":24,\"read_ms\":1,\"write_ms\":1,\"busy_ms\":1,\"queue_ms\":1,"
            "\"read_ops_per_sec\":4800.000,\"write_ops_per_sec\":2400.000,\"read_mib_per_sec\":9.375,"
            "\"write_mib_per_sec\":9.375,\"util_pct\":80.000,\"queue\":0.800,\"read_ms_per_op\":0.167,"
            "\"write_ms_per_op\":0.333}]}]}");
  // A row with no device counters has none.
  EXPECT_EQ(sweep::device_over_time_json(sweep::row_of(good_run()).dev_line, 1000000), "null");
}

TEST(json, golden) {
  // The latencies are 100000, 300000 and 1000000 ns, two of each, so the mean is 2800000 / 6 =
  // 466667 ns. Percentiles are the middle of a bucket kept within the smallest and largest
  // latency: 300000 falls in the bucket from 299008, 4096 wide, whose middle is 301055. That
  // stands among all operations, but becomes 300000 under read_latency_ms, where the largest read
  // bounds it. The variation's sd divides by the number of slots: 6000 and 0 about a mean of 3000
  // give 3000.
  EXPECT_EQ(
      sweep::json_row(sweep::row_of(good_run())),
      "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":\"2023-11-14T22:13:20Z\",\"host\":\"node7\","
      "\"ravelor_version\":\"1.03\","
      "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"/s/x.img\",\"/s/y \\\"2\\\".img\"],"
      "\"workload\":{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,"
      "\"seed\":7,\"iters\":3,\"devices\":[\"/s/x.img\",\"/s/y \\\"2\\\".img\"]},"
      "\"given\":{\"iters\":3,\"seconds\":null,\"ramp\":null},\"hosts\":null,"
      "\"copies\":2,\"repeat\":1,\"status\":\"ok\",\"error\":\"\","
      "\"transfers\":[{\"device\":\"/s/x.img\",\"io\":\"direct\"},"
      "{\"device\":\"/s/y \\\"2\\\".img\",\"io\":\"buffered\",\"why\":\"no_direct\"}],"
            "\"device\":{\"counters\":false,\"from_cache\":null,\"ops_per_sec\":null,\"util_pct\":null,\"queue\":null,"
            "\"read_ms_per_op\":null,\"write_ms_per_op\":null,\"read_merges\":null,\"write_merges\":null,"
            "\"issued_per_done\":null,\"hosts\":[]},"
      "\"driver\":{\"ms_per_op\":0.500,\"ops_per_sec\":4000.000,\"kib_per_sec\":16000.000},"
      "\"latency_ms\":{\"mean\":0.466667,\"p50\":0.301055,\"p90\":1.000000,\"p99\":1.000000,"
      "\"p999\":1.000000,\"p9999\":1.000000,\"max\":1.000000},"
      "\"begin_spread_ms\":0.250000,\"end_spread_ms\":0.850000,\"window_ms\":2.250000,"
      "\"copy_ops_per_sec\":{\"slowest\":1500.000,\"median\":1821.429,\"fastest\":2142.857},"
      "\"read\":{\"ops\":4,\"bytes\":16384,\"errors\":0,\"latency_ns\":{\"count\":4,\"min\":100000,"
      "\"max\":300000,\"sum\":800000,\"sub_buckets\":64,\"buckets\":[[99328,2],[299008,2]]}},"
      "\"write\":{\"ops\":2,\"bytes\":8192,\"errors\":0,\"latency_ns\":{\"count\":2,\"min\":1000000,"
      "\"max\":1000000,\"sum\":2000000,\"sub_buckets\":64,\"buckets\":[[999424,2]]}},"
      "\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":500.000,"
      "\"cpu\":{\"user_pct\":66.67,\"sys_pct\":33.33,\"copy_user_pct\":33.33,\"copy_sys_pct\":16.67,"
      "\"copy_max_pct\":53.33,\"voluntary_switches_per_op\":1.000000,\"involuntary_switches_per_op\":0.333333,"
      "\"host_busy_pct\":50.0,\"host_busy_beyond_copies_pct\":10.0,"
      "\"hosts\":[{\"host\":\"node7\",\"busy_pct\":50.0,\"beyond_copies_pct\":10.0}]},"
      "\"series\":{\"slot_ms\":1.000000,\"whole\":2,\"ops_per_sec\":[5250.000,750.000]},"
      // Each copy's one slot falls whole in the first of the run's, its
      // histogram with it; the second is the run's quiet last whole one.
      "\"latency_over_time\":{\"slot_ms\":1.000000,\"slots\":["
      "{\"from_ms\":0.000000,\"ops\":6,\"ops_per_sec\":6000.000,\"mib_per_sec\":23.438,"
      "\"latency_ms\":{\"p50\":0.301055,\"p99\":1.000000,\"p999\":1.000000,\"max\":1.000000},"
      "\"buckets\":[[99328,2],[299008,2],[999424,2]],"
      "\"read\":{\"ops\":4,\"ops_per_sec\":4000.000,\"mib_per_sec\":15.625,"
      "\"latency_ms\":{\"p50\":0.099839,\"p99\":0.301055,\"p999\":0.301055,\"max\":0.301055},"
      "\"buckets\":[[99328,2],[299008,2]]},"
      "\"write\":{\"ops\":2,\"ops_per_sec\":2000.000,\"mib_per_sec\":7.812,"
      "\"latency_ms\":{\"p50\":1.000000,\"p99\":1.000000,\"p999\":1.000000,\"max\":1.000000},"
      "\"buckets\":[[999424,2]]}},"
      // A run of both has both in a slot of none.
      "{\"from_ms\":1.000000,\"ops\":0,\"ops_per_sec\":0.000,\"mib_per_sec\":0.000,"
      "\"latency_ms\":{\"p50\":0.000000,\"p99\":0.000000,\"p999\":0.000000,\"max\":0.000000},\"buckets\":[],"
      "\"read\":{\"ops\":0,\"ops_per_sec\":0.000,\"mib_per_sec\":0.000,"
      "\"latency_ms\":{\"p50\":0.000000,\"p99\":0.000000,\"p999\":0.000000,\"max\":0.000000},\"buckets\":[]},"
      "\"write\":{\"ops\":0,\"ops_per_sec\":0.000,\"mib_per_sec\":0.000,"
      "\"latency_ms\":{\"p50\":0.000000,\"p99\":0.000000,\"p999\":0.000000,\"max\":0.000000},\"buckets\":[]}}]},"
      "\"device_over_time\":null,"
      "\"variation\":{\"slots\":2,\"ops_per_sec\":{\"min\":0.000,\"max\":6000.000,\"mean\":3000.000,\"sd\":3000.000},"
      "\"mib_per_sec\":{\"min\":0.000,\"max\":23.438,\"mean\":11.719,\"sd\":11.719}},"
      "\"stall\":{\"longest_gap_ms\":1.200000,\"worst_slot\":{\"from_ms\":0.000000,\"p99\":1.000000,\"of_run_p99\":1.000}},"
      "\"read_latency_ms\":{\"p50\":0.100000,\"p90\":0.300000,\"p99\":0.300000,\"p999\":0.300000,"
      "\"p9999\":0.300000,\"max\":0.300000},"
      "\"write_latency_ms\":{\"p50\":1.000000,\"p90\":1.000000,\"p99\":1.000000,\"p999\":1.000000,"
      "\"p9999\":1.000000,\"max\":1.000000}}\n");
  // A failed run keeps every key of a good one, in the same order, with null for what was not
  // measured, so a reader finds the same fields in both. Its device is null as a whole, where the
  // good run without counters has an object saying so. The quotes in the error must come out
  // escaped.
  EXPECT_EQ(sweep::json_row(sweep::row_of(failed_run())),
            "{\"format\":\"ravelor-sweep-run\",\"version\":1,\"time\":\"2023-11-14T22:13:20Z\","
            "\"host\":\"node7\",\"ravelor_version\":\"1.03\","
            "\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"3\",\"/s/x.img\",\"/s/y "
            "\\\"2\\\".img\"],\"workload\":{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,"
            "\"end_blk\":25600,\"seed\":7,\"iters\":3,\"devices\":[\"/s/x.img\",\"/s/y \\\"2\\\".img\"]},"
            "\"given\":{\"iters\":3,\"seconds\":null,\"ramp\":null},\"hosts\":null,\"copies\":2,\"repeat\":2,\"status\":\"failed\","
            "\"error\":\"1 of 2 copies of plomet.exe failed; copy 12 failed: x, \\\"y\\\"\","
            "\"transfers\":null,\"device\":null,\"driver\":null,\"latency_ms\":null,\"begin_spread_ms\":null,\"end_spread_ms\":null,"
            "\"window_ms\":null,\"copy_ops_per_sec\":null,\"read\":null,\"write\":null,"
            "\"steady\":null,\"steady_window_ms\":null,\"cpu_us_per_op\":null,\"cpu\":null,\"series\":null,"
            "\"latency_over_time\":null,\"device_over_time\":null,\"variation\":null,\"stall\":null,\"read_latency_ms\":null,"
            "\"write_latency_ms\":null}\n");
  // What a time-based sweep asked, beside the workload the run did.
  sweep::run_result timed = good_run();
  // Argument 6 is the operation count, which the workload's iters is taken from.
  timed.args[6] = "48211";
  // Iterations, seconds and ramp as asked; they go under given and leave the workload's 48211
  // alone.
  timed.asked = {1000, 10, 2};
  const std::string t = sweep::json_row(sweep::row_of(timed));
  EXPECT_NE(t.find("\"seed\":7,\"iters\":48211,\"devices\""), std::string::npos) << t;
  EXPECT_NE(t.find(",\"given\":{\"iters\":1000,\"seconds\":10,\"ramp\":2},"), std::string::npos) << t;
  // A ramp that left every operation out leaves no mean, which JSON has
  // no number for.
  sweep::run_result all_ramp = good_run();
  all_ramp.ramp_left_out = true;
  // The run's records still hold six operations with a mean of 0.466667 ms, so the null shows that
  // the mean comes from this field once the ramp is left out.
  all_ramp.lat_mean_ns = std::nan("");
  EXPECT_NE(sweep::json_row(sweep::row_of(all_ramp)).find("\"latency_ms\":{\"mean\":null,"), std::string::npos);
  // JSON has no infinity: a figure the driver printed as inf is null.
  sweep::run_result odd = good_run();
  // The second of the driver's three figures is its operations per second, held as a value beside
  // the text it was printed as.
  odd.figs[1] = {HUGE_VAL, "inf"};
  const std::string s = sweep::json_row(sweep::row_of(odd));
  EXPECT_NE(s.find("\"ops_per_sec\":null,"), std::string::npos) << s;
}

}  // namespace
