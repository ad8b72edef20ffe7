#include "sweep/opts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using strings = std::vector<std::string>;

TEST(counts, lists_and_ranges) {
  struct {
    const char* text;
    std::vector<int> want;
  } cases[] = {
      {"1,2,4,8", {1, 2, 4, 8}},
      {"1-64", {1, 2, 4, 8, 16, 32, 64}},
      // The end of a range is always run, doubling or not.
      {"3-20", {3, 6, 12, 20}},
      {"5-5", {5}},
      {"1,3-12", {1, 3, 6, 12}},
      {"8,1", {8, 1}},  // in the order given
      {"128-254", {128, 254}},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    std::string why;
    EXPECT_TRUE(sweep::parse_counts(c.text, got, why)) << c.text << ": " << why;
    EXPECT_EQ(got, c.want) << c.text;
  }
}

TEST(counts, refusals) {
  struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "'' is not a copy count from 1 to 254"},
      {"0", "'0' is not a copy count from 1 to 254"},
      {"255", "'255' is not a copy count from 1 to 254"},
      {"1,,2", "'' is not a copy count from 1 to 254"},
      {"1,", "'' is not a copy count from 1 to 254"},
      {"+1", "'+1' is not a copy count from 1 to 254"},
      {" 1", "' 1' is not a copy count from 1 to 254"},
      {"two", "'two' is not a copy count from 1 to 254"},
      {"8-4", "'8-4' is not a range A-B of copy counts, 1 <= A <= B <= 254"},
      {"1-", "'1-' is not a range A-B of copy counts, 1 <= A <= B <= 254"},
      {"1-300", "'1-300' is not a range A-B of copy counts, 1 <= A <= B <= 254"},
      {"1-2-4", "'1-2-4' is not a range A-B of copy counts, 1 <= A <= B <= 254"},
      {"1-8,4", "count 4 is given twice"},
  };
  for (const auto& c : cases) {
    std::vector<int> got;
    std::string why;
    EXPECT_FALSE(sweep::parse_counts(c.text, got, why)) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

const strings workload = {"70", "100", "4096", "0", "25600", "7", "10000"};

// The plan's workload as it was spelt.
strings spelt(const sweep::plan& p) { return strings(p.workload.text.begin(), p.workload.text.end()); }

strings with(strings before, const strings& after = {"scratch.img"}) {
  strings a = std::move(before);
  a.insert(a.end(), workload.begin(), workload.end());
  a.insert(a.end(), after.begin(), after.end());
  return a;
}

TEST(options, defaults) {
  const sweep::parsed r = sweep::parse(with({}));
  ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
  EXPECT_EQ(r.p.copies, (std::vector<int>{1, 2, 4, 8, 16, 32, 64}));
  EXPECT_EQ(r.p.repeats, 3);
  EXPECT_EQ(spelt(r.p), workload);
  EXPECT_EQ(r.p.devs, strings{"scratch.img"});
  EXPECT_EQ(r.p.iters(), 10000);
  EXPECT_TRUE(r.p.csv.empty() && r.p.json.empty() && r.p.ravelor.empty() && r.p.plomet.empty() &&
              r.p.workdir.empty());
  EXPECT_FALSE(r.p.keep);
  EXPECT_EQ(r.p.seconds, 0);
  EXPECT_EQ(r.p.ramp, 0);
  EXPECT_FALSE(r.p.verify);
}

TEST(options, verify_before_or_after_the_workload) {
  for (const strings& args : {with({"--verify"}), with({}, {"scratch.img", "--verify"})}) {
    const sweep::parsed r = sweep::parse(args);
    ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
    EXPECT_TRUE(r.p.verify);
    EXPECT_EQ(r.p.devs, strings{"scratch.img"});
  }
}

TEST(options, seconds_and_ramp) {
  const sweep::parsed r = sweep::parse(with({"--seconds", "10", "--ramp=2"}));
  ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
  EXPECT_EQ(r.p.seconds, 10);
  EXPECT_EQ(r.p.ramp, 2);
  EXPECT_EQ(r.p.iters(), 10000);  // the warm-up's
  const sweep::parsed e = sweep::parse(with({"--seconds=86400", "--ramp", "0"}));
  EXPECT_EQ(sweep::parse(with({"--ramp", "4", "--seconds", "5"})).what, sweep::outcome::run);
  ASSERT_EQ(e.what, sweep::outcome::run) << e.error;
  EXPECT_EQ(e.p.seconds, 86400);
  EXPECT_EQ(e.p.ramp, 0);
}

TEST(options, run_timeout) {
  EXPECT_EQ(sweep::parse(with({})).p.run_timeout, 0);  // as each run's expected time says
  for (const strings& args : {with({"--run-timeout", "5"}), with({}, {"scratch.img", "--run-timeout=5"})}) {
    const sweep::parsed r = sweep::parse(args);
    ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
    EXPECT_EQ(r.p.run_timeout, 5);
    EXPECT_EQ(r.p.devs, strings{"scratch.img"});
  }
}

TEST(options, every_option_in_both_spellings_and_anywhere) {
  struct {
    strings args;
    sweep::plan want;
  } cases[] = {
      {with({"-c", "1,2", "-r", "1"}), {{1, 2}, 1, "", "", "", "", "", false, {}, {}, ""}},
      {with({"--copies=4-16", "--repeats=5"}), {{4, 8, 16}, 5, "", "", "", "", "", false, {}, {}, ""}},
      {with({"--copies", "2", "--repeats", "2", "--keep-records"}),
       {{2}, 2, "", "", "", "", "", true, {}, {}, ""}},
      {with({"--csv", "a.csv", "--json=a.json", "--ravelor", "r.exe", "--plomet=p.exe",
             "--workdir", "w", "--plot", "out"}),
       {{1, 2, 4, 8, 16, 32, 64}, 3, "a.csv", "a.json", "r.exe", "p.exe", "w", false, {}, {}, "out"}},
      // After the workload too, as other tools of the field take them.
      {with({}, {"scratch.img", "-c", "8", "--csv", "x.csv", "--plot=o"}),
       {{8}, 3, "x.csv", "", "", "", "", false, {}, {}, "o"}},
      {with({"--html", "r.html"}), {{1, 2, 4, 8, 16, 32, 64}, 3, "", "", "", "", "", false, {}, {}, "", "r.html"}},
      {with({}, {"scratch.img", "--html=r.html"}),
       {{1, 2, 4, 8, 16, 32, 64}, 3, "", "", "", "", "", false, {}, {}, "", "r.html"}},
  };
  for (const auto& c : cases) {
    const sweep::parsed r = sweep::parse(c.args);
    ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
    EXPECT_EQ(r.p.copies, c.want.copies);
    EXPECT_EQ(r.p.repeats, c.want.repeats);
    EXPECT_EQ(r.p.csv, c.want.csv);
    EXPECT_EQ(r.p.json, c.want.json);
    EXPECT_EQ(r.p.ravelor, c.want.ravelor);
    EXPECT_EQ(r.p.plomet, c.want.plomet);
    EXPECT_EQ(r.p.workdir, c.want.workdir);
    EXPECT_EQ(r.p.keep, c.want.keep);
    EXPECT_EQ(r.p.plot, c.want.plot);
    EXPECT_EQ(r.p.html, c.want.html);
    EXPECT_EQ(r.p.devs, strings{"scratch.img"});
    EXPECT_EQ(spelt(r.p), workload);
  }
}

TEST(options, devices_and_the_end_of_options) {
  // "--" lets a device begin with "-"; "-" alone is a name.
  sweep::parsed r = sweep::parse(with({}, {"a.img", "--", "-b.img", "--csv"}));
  ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
  EXPECT_EQ(r.p.devs, (strings{"a.img", "-b.img", "--csv"}));
  EXPECT_TRUE(r.p.csv.empty());
  r = sweep::parse(with({}, {"-"}));
  ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
  EXPECT_EQ(r.p.devs, strings{"-"});
  // A signed seed, as the worker takes it, after "--"; a drive letter as
  // it is.
  strings odd = workload;
  odd[5] = "-2147483648";
  odd.insert(odd.begin(), "--");
  odd.push_back("D:");
  r = sweep::parse(odd);
  ASSERT_EQ(r.what, sweep::outcome::run) << r.error;
  EXPECT_EQ(spelt(r.p)[5], "-2147483648");
  EXPECT_EQ(r.p.devs, strings{"D:"});
  strings devs31(31, "d");
  r = sweep::parse(with({}, devs31));
  EXPECT_EQ(r.what, sweep::outcome::run) << r.error;
}

TEST(options, help_and_version_need_no_workload) {
  EXPECT_EQ(sweep::parse({"--help"}).what, sweep::outcome::help);
  EXPECT_EQ(sweep::parse({"-h"}).what, sweep::outcome::help);
  EXPECT_EQ(sweep::parse(with({"-c", "1", "--help"})).what, sweep::outcome::help);
  EXPECT_EQ(sweep::parse({"--version"}).what, sweep::outcome::version);
  EXPECT_EQ(sweep::parse({"-V"}).what, sweep::outcome::version);
  EXPECT_EQ(sweep::version("ravelor-sweep"), "ravelor-sweep 1.03\n");
  EXPECT_EQ(sweep::usage("ravelor-sweep", "").rfind("usage: ravelor-sweep [options] <read%> <rand%> <blksz> "
                                 "<begin_blk> <end_blk> <seed> <iters> <dev> [devs...]\n", 0),
            0u);
}

TEST(options, bad_ones_get_one_line) {
  strings iters_zero = workload, iters_text = workload, iters_big = workload;
  iters_zero[6] = "0";
  iters_text[6] = "1e4";
  iters_big[6] = "2147483648";
  for (strings* s : {&iters_zero, &iters_text, &iters_big}) s->push_back("d");
  strings seven = workload;
  strings devs32(32, "d");
  struct {
    strings args;
    const char* why;
  } cases[] = {
      {with({"--bogus"}), "ravelor-sweep: unknown option '--bogus' (see --help)"},
      {with({"-x"}), "ravelor-sweep: unknown option '-x' (see --help)"},
      {with({"--keep-records=yes"}), "ravelor-sweep: unknown option '--keep-records=yes' (see --help)"},
      {with({"--verify=1"}), "ravelor-sweep: unknown option '--verify=1' (see --help)"},
      {with({"--help=1"}), "ravelor-sweep: unknown option '--help=1' (see --help)"},
      {with({}, {"d", "-c"}), "ravelor-sweep: -c needs a list of copy counts, such as 1,2,4 or 1-64"},
      {with({"-c", "0"}), "ravelor-sweep: --copies '0': '0' is not a copy count from 1 to 254"},
      {with({"--copies=1,1"}), "ravelor-sweep: --copies '1,1': count 1 is given twice"},
      {with({"-r", "0"}), "ravelor-sweep: -r '0': not a whole number from 1 to 1000"},
      {with({"--repeats=1001"}), "ravelor-sweep: --repeats '1001': not a whole number from 1 to 1000"},
      {with({}, {"d", "--repeats"}), "ravelor-sweep: --repeats needs a number of runs per count"},
      {with({"--seconds=0"}), "ravelor-sweep: --seconds '0': not a whole number of seconds from 1 to 86400"},
      {with({"--seconds", "1.5"}), "ravelor-sweep: --seconds '1.5': not a whole number of seconds from 1 to 86400"},
      {with({"--ramp=86401"}), "ravelor-sweep: --ramp '86401': not a whole number of seconds from 0 to 86400"},
      {with({}, {"d", "--seconds"}), "ravelor-sweep: --seconds needs the seconds a run should last"},
      {with({}, {"d", "--ramp"}), "ravelor-sweep: --ramp needs the seconds to leave out"},
      // A ramp as long as the runs, or longer, in either order.
      {with({"--seconds", "5", "--ramp", "5"}),
       "ravelor-sweep: --ramp 5 leaves nothing of runs of --seconds 5: a ramp must be shorter than the runs"},
      {with({"--ramp=9", "--seconds=5"}),
       "ravelor-sweep: --ramp 9 leaves nothing of runs of --seconds 5: a ramp must be shorter than the runs"},
      {with({"--run-timeout=0"}), "ravelor-sweep: --run-timeout '0': not a whole number of seconds from 1 to 86400"},
      {with({"--run-timeout", "-3"}),
       "ravelor-sweep: --run-timeout '-3': not a whole number of seconds from 1 to 86400"},
      {with({}, {"d", "--run-timeout"}), "ravelor-sweep: --run-timeout needs the seconds a run may take on every host"},
      {with({"--csv="}), "ravelor-sweep: --csv needs a file name"},
      {with({}, {"d", "--json"}), "ravelor-sweep: --json needs a file name"},
      {with({"--workdir="}), "ravelor-sweep: --workdir needs a folder"},
      {with({"--plot="}), "ravelor-sweep: --plot needs a prefix for the charts' files"},
      {seven, "ravelor-sweep: a workload of 7 values and at least one device are needed, got 7 "
              "arguments (see --help)"},
      {{}, "ravelor-sweep: a workload of 7 values and at least one device are needed, got 0 "
           "arguments (see --help)"},
      {{"x"}, "ravelor-sweep: a workload of 7 values and at least one device are needed, got 1 "
              "argument (see --help)"},
      {with({}, devs32), "ravelor-sweep: at most 31 devices, got 32"},
      {iters_zero, "ravelor-sweep: iters '0' is not a whole number from 1 to 2147483647"},
      {iters_text, "ravelor-sweep: iters '1e4' is not a whole number from 1 to 2147483647"},
      {iters_big, "ravelor-sweep: iters '2147483648' is not a whole number from 1 to 2147483647"},
  };
  for (const auto& c : cases) {
    const sweep::parsed r = sweep::parse(c.args);
    EXPECT_EQ(r.what, sweep::outcome::bad) << c.why;
    EXPECT_EQ(r.error, c.why);
  }
}

// The workload's values as the worker reads them: plain decimals in range,
// refused before any run, and so never a spreadsheet's formula in a row.
// A matrix's lists, and what refuses one before any run.
TEST(options, matrix_lists) {
  strings a = workload;
  a.push_back("d");
  const auto with_lists = [&](strings lists) {
    lists.insert(lists.end(), a.begin(), a.end());
    return sweep::parse(lists);
  };
  const sweep::parsed m = with_lists({"--bs", "4k,64K", "--read=0,100", "--rand", "0", "-c", "1,2"});
  ASSERT_EQ(m.what, sweep::outcome::run) << m.error;
  EXPECT_TRUE(m.p.matrix());
  EXPECT_EQ(m.p.sizes, (std::vector<std::uint32_t>{4096, 65536}));
  EXPECT_EQ(m.p.reads, (std::vector<int>{0, 100}));
  EXPECT_EQ(m.p.rands, (std::vector<int>{0}));
  EXPECT_FALSE(with_lists({"-c", "1"}).p.matrix());
  const struct {
    strings lists;
    const char* why;
  } bad[] = {
      {{"--bs", "3k"}, "blocks 0 to 25600 of 4096 bytes (bytes 0 to 104857600) are not whole blocks of block size 3072"},
      {{"--bs", ""}, "--bs '': '' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {{"--rand", "5,5"}, "--rand '5,5': random percentage 5 is given twice"},
      {{"--read", "0,101"}, "--read '0,101': '101' is not a read percentage from 0 to 100"},
      {{"-c", "1-254", "-r", "700", "--read", "0,50"},
       "the matrix is 12600 runs; more than 10000 runs are started only with --yes"},
      {{"--bs"}, "--bs needs a list of block sizes, such as 4k,64k,1m"},
  };
  for (const auto& c : bad) {
    const sweep::parsed r = c.lists.size() == 1 ? sweep::parse(c.lists) : with_lists(c.lists);
    EXPECT_EQ(r.what, sweep::outcome::bad) << c.why;
    EXPECT_EQ(r.error, std::string("ravelor-sweep: ") + c.why);
  }
  EXPECT_EQ(with_lists({"-c", "1-254", "-r", "700", "--read", "0,50", "--yes"}).what, sweep::outcome::run);
  // A plain sweep has no such limit.
  EXPECT_EQ(with_lists({"-c", "1-254", "-r", "1000"}).what, sweep::outcome::run);
}

// A verified copy checks whole sectors of 512 bytes: with --verify, every
// size the sweep would run (blksz, or each of --bs) is one, or the sweep
// is refused before any run, naming it. Bytes 0 to 3 x 2^25, whole
// blocks of each size here.
TEST(options, verify_takes_whole_sectors) {
  const auto parsed = [](const char* blksz, strings opts) {
    strings a = {"70", "100", blksz, "0", "24576", "7", "100"};
    opts.insert(opts.end(), a.begin(), a.end());
    opts.push_back("d");
    return sweep::parse(opts);
  };
  const struct {
    const char* blksz;
    strings opts;
    const char* why;  // "": it runs
  } cases[] = {
      {"1000", {"--verify"}, "--verify checks whole sectors of 512 bytes: blksz 1000 is not a multiple of 512"},
      {"1000", {}, ""},
      {"512", {"--verify"}, ""},
      {"4k", {"--verify", "--bs", "4k,768,1m"},
       "--verify checks whole sectors of 512 bytes: block size 768 of --bs is not a multiple of 512"},
      {"4k", {"--bs", "4k,768,1m"}, ""},
      {"4k", {"--bs", "512,1536,4k,1m", "--verify"}, ""},
      // The size a matrix's region is counted in is not run.
      {"768", {"--bs", "1536", "--verify"}, ""},
  };
  for (const auto& c : cases) {
    const sweep::parsed r = parsed(c.blksz, c.opts);
    if (!*c.why) {
      EXPECT_EQ(r.what, sweep::outcome::run) << c.blksz << ": " << r.error;
    } else {
      EXPECT_EQ(r.what, sweep::outcome::bad) << c.why;
      EXPECT_EQ(r.error, std::string("ravelor-sweep: ") + c.why);
    }
  }
}

// The driver is passed plain decimals, whatever the user typed.
TEST(options, blksz_as_users_type_it) {
  const struct {
    const char* typed;
    std::uint32_t bytes;
  } cases[] = {{"512", 512}, {"4k", 4096}, {"64K", 65536}, {"1m", 1048576}, {"0004096", 4096}};
  for (const auto& c : cases) {
    strings a = workload;
    a[2] = c.typed;
    a.push_back("d");
    const sweep::parsed r = sweep::parse(a);
    ASSERT_EQ(r.what, sweep::outcome::run) << c.typed << ": " << r.error;
    EXPECT_EQ(r.p.workload.w.blksz, c.bytes) << c.typed;
    EXPECT_EQ(r.p.workload.text[2], std::to_string(c.bytes)) << c.typed;
  }
}

TEST(options, the_workload_is_plain_decimals) {
  struct {
    std::size_t at;
    const char* value;
    const char* why;
  } cases[] = {
      {5, "=HYPERLINK(\"http://x\",\"y\")", "seed '=HYPERLINK(\"http://x\",\"y\")' is not a 32-bit whole number"},
      {0, "@SUM(1)", "read% '@SUM(1)' is not a whole number"},
      {1, "+1", "rand% '+1' is not a whole number"},
      {2, " 4096", "blksz ' 4096' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {2, "4.5k", "blksz '4.5k' is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB"},
      {2, "2g", "blksz '2g' is larger than the driver takes: a block size is at most 2147483647 bytes"},
      {3, "1.5", "begin_blk '1.5' is not a whole number"},
      {4, "0x100", "end_blk '0x100' is not a whole number"},
      {0, "101", "read% 101 is out of range 0 to 100"},
      {2, "0", "blksz '0' is not a block size: a block is at least 1 byte"},
      {3, "25600", "begin_blk 25600 is not below end_blk 25600"},
      {5, "4294967296", "seed '4294967296' is not a 32-bit whole number"},
      {5, "\t7", "seed '\t7' is not a 32-bit whole number"},
  };
  for (const auto& c : cases) {
    strings a = workload;
    a[c.at] = c.value;
    a.push_back("d");
    const sweep::parsed r = sweep::parse(a);
    EXPECT_EQ(r.what, sweep::outcome::bad) << c.value;
    EXPECT_EQ(r.error, std::string("ravelor-sweep: ") + c.why);
  }
  strings empty_dev = workload;
  empty_dev.push_back("");
  EXPECT_EQ(sweep::parse(empty_dev).error, "ravelor-sweep: device 1 is an empty name");
}

}  // namespace
