#include "sweep/judge.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "record/record.h"
#include "sweep/csv.h"
#include "sweep/jsonl.h"
#include "sweep/made.h"
#include "sweep/row.h"
#include "sweep/table.h"
#include "sweep/tally.h"

namespace {

using namespace made;

TEST(driver_out, result_line_and_errors) {
  struct {
    const char* out;
    bool line;
    int copies;
    const char* text[3];
    strings errors;
  } cases[] = {
      {"    4\t            10.500\t 380.952\t   761.905\n", true, 4, {"10.500", "380.952", "761.905"}, {}},
      // Windows' text mode.
      {"    4\t            10.500\t 380.952\t   761.905\r\n", true, 4, {"10.500", "380.952", "761.905"}, {}},
      {"    4\t            0.000\t inf\t   inf\n", true, 4, {"0.000", "inf", "inf"}, {}},
      {"    0\t            nan\t -0.000\t   -0.000\n", true, 0, {"nan", "-0.000", "-0.000"}, {}},
      {"    -1\t            -1.000\t -4000.000\t   -inf\n", true, -1, {"-1.000", "-4000.000", "-inf"}, {}},
      {"    4\t            1.000\t 4000.000\t   16000.000\nError:  1 of 4 copies of plomet.exe failed\n",
       true, 4, {"1.000", "4000.000", "16000.000"}, {"1 of 4 copies of plomet.exe failed"}},
      {"Error:  numprocs greater than 254, quitting\n", false, 0, {"", "", ""},
       {"numprocs greater than 254, quitting"}},
      {"Ravelor Version 1.03\nusage: ravelor.exe <read%> ...\n", false, 0, {"", "", ""}, {}},
      // Anything else is no result line.
      {"   4\t            1.000\t 4000.000\t   16000.000\n", false, 0, {"", "", ""}, {}},
      {"    4\t            1.0\t 4000.000\t   16000.000\n", false, 0, {"", "", ""}, {}},
      {"    4\t            1.000\t 4000.000\t   16000.000 ms\n", false, 0, {"", "", ""}, {}},
      {"    4\t            1.000\t 4000.000\n", false, 0, {"", "", ""}, {}},
      {"    x\t            1.000\t 4000.000\t   16000.000\n", false, 0, {"", "", ""}, {}},
      {"", false, 0, {"", "", ""}, {}},
  };
  for (const auto& c : cases) {
    const sweep::driver_out d = sweep::read_driver(c.out);
    EXPECT_EQ(d.line, c.line) << c.out;
    EXPECT_EQ(d.got.copies, c.copies) << c.out;
    for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(d.got.figs[k].text, c.text[k]) << c.out;
    EXPECT_EQ(d.errors, c.errors) << c.out;
  }
  const sweep::driver_out d = sweep::read_driver("    4\t            10.500\t inf\t   -0.000\n");
  EXPECT_DOUBLE_EQ(d.got.figs[0].value, 10.5);
  EXPECT_TRUE(std::isinf(d.got.figs[1].value) && d.got.figs[1].value > 0);
  EXPECT_TRUE(d.got.figs[2].value == 0 && std::signbit(d.got.figs[2].value));
}

TEST(judge, a_good_run) {
  const sweep::run_result r = made::judge({host(2, {copy(11, 0), copy(12, 500000)})}, 2, 3, 10);
  EXPECT_TRUE(r.ok) << r.why;
  EXPECT_EQ(r.why, "");
  EXPECT_EQ(r.copies, 2);
  EXPECT_EQ(r.repeat, 3);
  EXPECT_EQ(r.host, "node7");
  EXPECT_EQ(r.time_ns, 1700000000000000000);
  EXPECT_EQ(r.args, args);
  EXPECT_EQ(r.figs[1].text, "2000.000");
  EXPECT_DOUBLE_EQ(r.figs[2].value, 8000.0);
  EXPECT_EQ(r.sum.copies, 2u);
  EXPECT_EQ(r.sum.read.ops, 14u);
  EXPECT_EQ(r.sum.begin_spread(), 500000);
}

TEST(judge, failed_runs_say_why) {
  rec::record failed = copy(12, 0, 3);
  failed.ok = false;
  failed.error = "/s/x.img: read at offset 4096 failed: Input/output error";
  rec::record other = copy(12, 0);
  other.args.back() = "/s/y.img";
  rec::record with_errors = copy(12, 0);
  with_errors.write.errors = 2;
  rec::record read_errors = copy(12, 0);
  read_errors.read.errors = 2;
  const std::string line2 = "    2\t            1.000\t 2000.000\t   8000.000\n";
  sweep::host_run problem = host(2, {});
  problem.problem = "cannot run ravelor.exe: Permission denied";
  sweep::host_run killed = host(2, {copy(11, 0), copy(12, 0)}, -1, "");
  killed.ended = "was killed by signal 9";
  sweep::host_run unreadable = host(2, {copy(11, 0)});
  unreadable.records.push_back(sweep::read_copy("node7-12.json", "{\"format\":\"plomet-record\",\"ver"));
  struct {
    sweep::host_run h;
    const char* why;
  } cases[] = {
      {host(2, {copy(11, 0), failed}, 1, line2 + "Error:  1 of 2 copies of plomet.exe failed\n"),
       "1 of 2 copies of plomet.exe failed; copy 12 failed: /s/x.img: read at offset 4096 failed: "
       "Input/output error"},
      {host(2, {copy(11, 0), copy(12, 0)}, 1, "Ravelor Version 1.03\n"),
       "ravelor.exe ended with status 1"},
      {killed, "ravelor.exe was killed by signal 9"},
      {problem, "cannot run ravelor.exe: Permission denied"},
      {host(2, {copy(11, 0), copy(12, 0)}, 0, "nothing\n"),
       "ravelor.exe printed no result line for 2 copies"},
      {host(3, {copy(11, 0), copy(12, 0)}), "ravelor.exe printed no result line for 2 copies"},
      {host(2, {copy(11, 0)}), "1 of 2 copies wrote no record"},
      {host(2, {}), "2 of 2 copies wrote no record"},
      {host(2, {copy(11, 0), copy(12, 0), copy(13, 0)}), "3 records for 2 copies"},
      {unreadable, "record node7-12.json: at byte 30: unterminated string"},
      {host(2, {copy(11, 0), other}), "record node7-12.json is of another workload"},
      {host(2, {copy(11, 0), copy(12, 0, 9)}), "copy 12 did 9 operations, not 10"},
      {host(2, {copy(11, 0), copy(12, 0, 11)}), "copy 12 did 11 operations, not 10"},
      {host(2, {copy(11, 0), with_errors}), "copy 12 had 2 I/O errors"},
      {host(2, {copy(11, 0), read_errors}), "copy 12 had 2 I/O errors"},
      // The first fault of a copy, and how many more there were.
      {host(2, {copy(11, 0, 1), copy(12, 0, 2)}), "copy 11 did 1 operations, not 10 (and 1 more)"},
  };
  for (const auto& c : cases) {
    const sweep::run_result r = made::judge({c.h}, 2, 1, 10);
    EXPECT_FALSE(r.ok) << c.why;
    EXPECT_EQ(r.why, c.why);
  }
}

TEST(judge, hosts_side_by_side) {
  // Two hosts of one copy each, 10 operations in 1 ms; node8's clock is
  // 0.5 ms ahead, and so its copy seems to begin 0.5 ms later.
  sweep::host_run a = host(1, {copy(11, 0)});
  rec::record late = copy(11, 0);
  late.host = "node8";
  late.wall = {500000, 500000, 1500000};
  sweep::host_run b = host(1, {late});
  b.host = "node8";
  b.out = "    1\t            3.000\t 1000.000\t   4000.000\n";
  const std::vector<sweep::host_part> parts = {sweep::judge_host(a, 1, 10, true),
                                               sweep::judge_host(b, 1, 10, true)};
  sweep::run_result r = sweep::judge(parts, 1, 1, {0, 500000});
  ASSERT_TRUE(r.ok) << r.why;
  EXPECT_EQ(r.host, "node7 node8");
  EXPECT_EQ(r.copies, 2) << "all copies of all hosts";
  // All 20 operations over the union window of 1 ms; the drivers' mean
  // time per operation.
  EXPECT_EQ(r.figs[0].text, "2.000");
  EXPECT_EQ(r.figs[1].text, "20000.000");
  EXPECT_EQ(r.figs[2].text, "80000.000");
  EXPECT_EQ(r.sum.copies, 2u);
  EXPECT_EQ(r.sum.all.n, 20u);
  EXPECT_EQ(r.sum.begin_spread(), 0);
  // Without the offset the window is 1.5 ms.
  r = sweep::judge(parts, 1, 1);
  EXPECT_EQ(r.figs[1].text, "13333.333");
  EXPECT_EQ(r.sum.begin_spread(), 500000);
  // One host's part failed: the run failed, naming it.
  b.records.clear();
  r = made::judge({a, b}, 1, 1, 10);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.why, "node8: 1 of 1 copies wrote no record");
}

// With --verify a run is good only where every copy checked what it read
// and found no sector that failed; the checks of every record of the run,
// a failed copy's too, are summed.
TEST(judge, checked_runs) {
  rec::record unchecked = copy(12, 0);
  rec::record found = checked(12, 56, 1);
  found.ok = false;
  found.error = "/s/x.img: block 5 at offset 20480, sector 3: checksum does not match: corrupt";
  rec::record quiet = checked(12, 56);
  quiet.verify.stale = 2;  // said it ended well with failed sectors
  rec::record other = checked(12, 56);
  other.args.back() = "/s/y.img";
  const std::string line2 = "    2\t            1.000\t 2000.000\t   8000.000\n";
  const std::string failed2 = line2 + "Error:  1 of 2 copies of plomet.exe failed\n";
  struct {
    sweep::host_run h;
    const char* why;           // "" good
    rec::checks want;          // summed
  } cases[] = {
      {host(2, {checked(11, 56), checked(12, 40)}), "", {true, 96, 4, 0, 0, 0, 2}},
      {host(2, {checked(11, 56), unchecked}),
       "copy 12 did not check the data it read: its worker does not know PLOMET_VERIFY", {true, 56, 2, 0, 0, 0, 1}},
      {host(2, {copy(11, 0), unchecked}),
       "copy 11 did not check the data it read: its worker does not know PLOMET_VERIFY (and 1 more)", {true}},
      {host(2, {checked(11, 56), found}, 1, failed2),
       "1 of 2 copies of plomet.exe failed; copy 12 failed: /s/x.img: block 5 at offset 20480, sector 3: checksum "
       "does not match: corrupt",
       {true, 112, 4, 1, 0, 0, 2}},
      {host(2, {checked(11, 56), quiet}), "copy 12 found 2 sectors that failed their check, and did not fail",
       {true, 112, 4, 0, 0, 2, 2}},
      // A record of another workload counts nothing.
      {host(2, {checked(11, 56), other}), "record node7-12.json is of another workload", {true, 56, 2, 0, 0, 0, 1}},
      {host(2, {}), "2 of 2 copies wrote no record", {true}},
  };
  for (const auto& c : cases) {
    const sweep::run_result r = made::judge({c.h}, 2, 1, 10, true);
    EXPECT_EQ(r.ok, std::string(c.why).empty()) << c.why;
    EXPECT_EQ(r.why, c.why);
    const rec::checks& v = r.verify;
    EXPECT_EQ(v.on, c.want.on) << c.why;
    EXPECT_EQ(v.checked, c.want.checked) << c.why;
    EXPECT_EQ(v.unstamped, c.want.unstamped) << c.why;
    EXPECT_EQ(v.corrupt, c.want.corrupt) << c.why;
    EXPECT_EQ(v.stale, c.want.stale) << c.why;
    EXPECT_EQ(v.untracked, c.want.untracked) << c.why;
  }
  // Unasked, checks neither count nor fail a run.
  const sweep::run_result plain = made::judge({host(2, {checked(11, 56), unchecked})}, 2, 1, 10);
  EXPECT_TRUE(plain.ok) << plain.why;
  EXPECT_FALSE(plain.verify.on);
  EXPECT_EQ(plain.verify.checked, 0u);
}

// Hosts' checks add up in the run of all hosts; a count's, over all its
// runs, the failed ones too.
TEST(judge, checks_of_hosts_and_counts) {
  const sweep::host_part a = sweep::judge_host(host(1, {checked(11, 56)}), 1, 10, true, true);
  sweep::host_part b = sweep::judge_host(host(1, {checked(11, 1ull << 40)}), 1, 10, true, true);
  b.host = "node8";
  b.verify.untracked = 7;
  sweep::run_result r = sweep::judge({a, b}, 1, 1, {0, 0});
  ASSERT_TRUE(r.ok) << r.why;
  EXPECT_EQ(r.verify.checked, 56 + (1ull << 40));
  EXPECT_EQ(r.verify.untracked, 8u);
  rec::record found = checked(11, 8, 1);
  found.ok = false;
  found.error = "corrupt";
  const sweep::run_result bad = made::judge({host(1, {found}, 1)}, 1, 2, 10, true);
  ASSERT_FALSE(bad.ok);
  const sweep::count_row c = sweep::tally({r, bad});
  EXPECT_TRUE(c.verify.on);
  EXPECT_EQ(c.verify.checked, 56 + (1ull << 40) + 8);
  EXPECT_EQ(c.verify.failed(), 1u);
  EXPECT_EQ(c.good, 1);
}

// Steady is judged while every copy runs, after the ramp: copies of
// different speeds that end apart leave a flat rate flat, and a rate that
// drifts while they all run is not steady.
// A host's judged time line is its copies' slots as read back from
// their records' text, on either clock: every bin and histogram.
TEST(judge, a_hosts_time_line_is_its_copies_slots) {
  const std::vector<rec::record> rs = {slotted(1, 0, 2000, flat(20, 100)), slotted(2, 450, 2450, flat(16, 125))};
  for (const bool wall : {false, true}) {
    const sweep::host_part p = sweep::judge_host(host(2, rs), 2, 2000, wall);
    ASSERT_EQ(p.why, "");
    const sweep::timeline want = sweep::timeline_of(rs, wall);
    ASSERT_EQ(want.bins.size(), 21u);
    EXPECT_EQ(sweep::to_json(p.line), sweep::to_json(want)) << (wall ? "wall" : "steady") << " clock";
  }
}

TEST(over_time, steady_while_every_copy_runs) {
  using sweep::steadiness;
  struct {
    const char* what;
    std::vector<rec::record> copies;
    std::int64_t ramp_ms;
    steadiness want;
    std::int64_t from_ms, to_ms;
  } cases[] = {
      {"one copy, flat", {slotted(1, 0, 2000, flat(20, 100))}, 0, steadiness::yes, 0, 2000},
      // The fast copy ends at 1 s; the slow one goes on alone at its own
      // flat rate: the all-copies rate falls by a third there.
      {"copies of different speeds",
       {slotted(1, 0, 1000, flat(10, 100)), slotted(2, 0, 2000, flat(20, 50))}, 0, steadiness::yes, 0, 1000},
      // One begins half a second late, within a bin.
      {"a late copy",
       {slotted(1, 0, 2000, flat(20, 100)), slotted(2, 450, 2000, flat(16, 100))}, 0, steadiness::yes, 450, 2000},
      {"drift in one copy", {slotted(1, 0, 2000, rising(20, 50, 5))}, 0, steadiness::no, 0, 2000},
      {"drift while both run",
       {slotted(1, 0, 1000, rising(10, 50, 10)), slotted(2, 0, 2000, flat(20, 100))}, 0, steadiness::no, 0, 1000},
      // Together for four bins only.
      {"too little together",
       {slotted(1, 0, 400, flat(4, 100)), slotted(2, 0, 2000, flat(20, 100))}, 0, steadiness::too_short, 0, 400},
      // A slow first half second, left out by the ramp.
      {"a ramp that leaves the slow start out",
       {slotted(1, 0, 2000, {10, 20, 30, 40, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100})},
       500, steadiness::yes, 500, 2000},
      {"the slow start judged", {slotted(1, 0, 2000, {10, 20, 30, 40, 50, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100})},
       0, steadiness::no, 0, 2000},
      {"a ramp past the run", {slotted(1, 0, 2000, flat(20, 100))}, 3000, steadiness::too_short, 3000, 2000},
  };
  for (const auto& c : cases) {
    sweep::run_result r;
    r.ok = true;
    r.sum = rec::summarize(c.copies);
    r.line = sweep::timeline_of(c.copies, false);
    sweep::over_time(r, c.ramp_ms * 1000000);
    EXPECT_EQ(r.steady, c.want) << c.what;
    EXPECT_EQ(r.judged_from_ns, c.from_ms * 1000000) << c.what;
    EXPECT_EQ(r.judged_to_ns, c.to_ms * 1000000) << c.what;
  }
}

// Figures after the ramp: the latencies' mean and largest of the bins
// after it; none at all where the run ended within it, which the count's
// row then shows empty unless another run has them.
TEST(over_time, a_run_within_its_ramp) {
  auto judged = [](std::int64_t end_ms, std::int64_t ramp_ms) {
    const std::size_t n = static_cast<std::size_t>(end_ms / 100);
    const std::vector<rec::record> rs = {slotted(1, 0, end_ms, flat(n, 10))};
    sweep::run_result r;
    r.ok = true;
    r.repeat = 1;
    r.copies = 1;
    r.sum = rec::summarize(rs);
    r.line = sweep::timeline_of(rs, false);
    sweep::over_time(r, ramp_ms * 1000000);
    return r;
  };
  const sweep::run_result after = judged(2000, 500);
  EXPECT_TRUE(after.ramp_left_out);
  EXPECT_FALSE(after.in_ramp);
  EXPECT_DOUBLE_EQ(after.lat_n, 150);
  EXPECT_DOUBLE_EQ(after.lat_mean_ns, 10000);
  EXPECT_EQ(after.lat_max_ns, 10019u);
  for (const std::int64_t ramp : {2000, 5000}) {
    const sweep::run_result within = judged(2000, ramp);
    EXPECT_TRUE(within.in_ramp) << ramp;
    EXPECT_EQ(within.steady, sweep::steadiness::too_short) << ramp;
    const sweep::count_row c = sweep::tally({within});
    EXPECT_TRUE(c.lat_unknown) << ramp;
    EXPECT_EQ(c.in_ramp, 1) << ramp;
    // The row says "-", never nan nor a max below its p50.
    const std::string row = sweep::table_row(c);
    EXPECT_EQ(row.find("nan"), std::string::npos) << row;
    EXPECT_NE(row.find("        -     0.010     0.010     0.010         -"), std::string::npos) << row;
    const std::string csv = sweep::csv_row(sweep::row_of(within)), json = sweep::json_row(sweep::row_of(within));
    EXPECT_NE(csv.find(",ok,"), std::string::npos) << csv;
    EXPECT_NE(json.find("\"latency_ms\":{\"mean\":null,"), std::string::npos) << json;
    EXPECT_NE(json.find(",\"max\":null}"), std::string::npos) << json;
  }
  // A count of one run within the ramp and one after it: the latter's.
  sweep::run_result second = judged(2000, 500);
  second.repeat = 2;
  const sweep::count_row mixed = sweep::tally({judged(400, 500), second});
  EXPECT_FALSE(mixed.lat_unknown);
  EXPECT_EQ(mixed.in_ramp, 1);
  EXPECT_DOUBLE_EQ(mixed.lat.mean, 10000);
  EXPECT_EQ(mixed.lat.max, 10019u);
}

// The copies' CPU time: over their operations, and the share
// of the host's processors over the run's window; unknown if a record
// does not tell it.
TEST(cpu, per_operation_and_busy) {
  // Two copies of 10 operations over 1 ms each: 3.6 ms of CPU time in
  // all over a window of 1 ms on 2 processors.
  sweep::host_part h;
  h.host = "node7";
  h.args = args;
  h.figs = {{{1, "1.000"}, {2000, "2000.000"}, {8000, "8000.000"}}};
  h.sum = rec::summarize({copy(1, 3000000000), copy(2, 3000000000)});
  h.cpu_ns = 3600000;
  h.procs = 2;
  const sweep::run_result r = sweep::judge(std::vector<sweep::host_part>{h}, 2, 1);
  ASSERT_TRUE(r.ok) << r.why;
  EXPECT_EQ(r.cpu_ns, 3600000);
  EXPECT_DOUBLE_EQ(sweep::cpu_us_per_op(r), 180);
  EXPECT_DOUBLE_EQ(r.busy, 1.8);
  // A host whose records do not tell it leaves the run's unknown; the
  // busiest host is the one said.
  sweep::host_part other = h;
  other.host = "node8";
  other.cpu_ns = -1;
  const sweep::run_result both = sweep::judge(std::vector<sweep::host_part>{h, other}, 2, 1, {0, 0});
  EXPECT_EQ(both.cpu_ns, -1);
  EXPECT_TRUE(std::isnan(sweep::cpu_us_per_op(both)));
  EXPECT_DOUBLE_EQ(both.busy, 1.8);
  // The hosts' processors: the busiest's share and the most beyond its
  // copies', and each host's apart, in host order, whichever is busier.
  h.machine = 0.25;
  h.beyond = 0.2;
  other.machine = 0.75;
  other.beyond = std::nan("");
  const sweep::run_result apart = sweep::judge(std::vector<sweep::host_part>{h, other}, 2, 1, {0, 0});
  EXPECT_DOUBLE_EQ(apart.machine, 0.75);
  EXPECT_DOUBLE_EQ(apart.beyond, 0.2);
  ASSERT_EQ(apart.hosts_busy.size(), 2u);
  EXPECT_EQ(apart.hosts_busy[0].host, "node7");
  EXPECT_DOUBLE_EQ(apart.hosts_busy[0].machine, 0.25);
  EXPECT_DOUBLE_EQ(apart.hosts_busy[0].beyond, 0.2);
  EXPECT_EQ(apart.hosts_busy[1].host, "node8");
  EXPECT_DOUBLE_EQ(apart.hosts_busy[1].machine, 0.75);
  EXPECT_TRUE(std::isnan(apart.hosts_busy[1].beyond));
  // A failed run has none.
  other.why = "1 of 2 copies wrote no record";
  EXPECT_TRUE(sweep::judge(std::vector<sweep::host_part>{h, other}, 2, 1, {0, 0}).hosts_busy.empty());
  const sweep::count_row c = sweep::tally({r});
  EXPECT_DOUBLE_EQ(c.cpu_us, 180);
  EXPECT_EQ(sweep::busy_line(c, 0),
            "       the copies' CPU time came to 180% of the host's processors over a run: the host, not the "
            "device, may be the limit\n");
  sweep::count_row idle = c;
  idle.busy = 0.9;
  EXPECT_EQ(sweep::busy_line(idle, 0), "");
}

}  // namespace
