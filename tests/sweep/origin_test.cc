#include "sweep/origin.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "record/json.h"

namespace {

TEST(origin, workload_by_name) {
  struct {
    std::vector<std::string> args;
    const char* want;
  } cases[] = {
      {{"70", "100", "4096", "0", "25600", "7", "10", "/dev/sdb", "/s/y \"2\".img"},
       "{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,\"seed\":7,\"iters\":10,"
       "\"devices\":[\"/dev/sdb\",\"/s/y \\\"2\\\".img\"]}"},
      // As the worker reads them: leading zeros are a number, JSON has
      // none; what is not a plain number is no number, never text spliced in.
      {{"070", "1e2", "4096", "-1", "25600", "7", "1,2"},
       "{\"read_pct\":70,\"rand_pct\":null,\"blksz\":4096,\"begin_blk\":null,\"end_blk\":25600,\"seed\":7,"
       "\"iters\":null,\"devices\":[]}"},
      // A seed may be signed, as the worker reads it; "-" alone, a sign
      // elsewhere or beyond 32 bits is none.
      {{"70", "100", "4096", "0", "25600", "-5", "10"},
       "{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,\"seed\":-5,"
       "\"iters\":10,\"devices\":[]}"},
      {{"-70", "100", "4096", "0", "25600", "-", "10"},
       "{\"read_pct\":null,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,\"seed\":null,"
       "\"iters\":10,\"devices\":[]}"},
      {{"70", "100", "4096", "0", "25600", "-2147483649", "10"},
       "{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,\"seed\":null,"
       "\"iters\":10,\"devices\":[]}"},
      {{"70", "100", "4096", "0", "25600", "-0", "10"},
       "{\"read_pct\":70,\"rand_pct\":100,\"blksz\":4096,\"begin_blk\":0,\"end_blk\":25600,\"seed\":0,"
       "\"iters\":10,\"devices\":[]}"},
      {{"70", "100"},
       "{\"read_pct\":70,\"rand_pct\":100,\"blksz\":null,\"begin_blk\":null,\"end_blk\":null,\"seed\":null,"
       "\"iters\":null,\"devices\":[]}"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::workload_json(c.args), c.want);
}

TEST(origin, a_host_and_its_devices) {
  plat::system_about s{"Linux 6.1.0-18-amd64 x86_64", "AMD EPYC 7763 64-Core Processor", 128};
  plat::device_about disk;
  disk.is = plat::device_about::what::block;
  disk.size = 1000204886016;
  disk.device = "sdb";
  disk.logical = 512;
  disk.physical = 4096;
  disk.rotates = 1;
  disk.model = "ST1000DM010-2EP1";
  disk.scheduler = "mq-deadline";
  disk.nr_requests = 64;
  disk.write_back = 0;
  plat::device_about file;
  file.is = plat::device_about::what::file;
  file.size = 16;
  file.device = "nvme0n1p2";
  file.logical = 4096;
  file.physical = 4096;
  file.rotates = 0;
  file.scheduler = "none";
  file.write_back = 1;
  EXPECT_EQ(sweep::about_json(s, {{"/dev/sdb", disk}, {"/s/x.img", file}, {"/gone", {}}}),
            "{\"system\":\"Linux 6.1.0-18-amd64 x86_64\",\"cpu\":{\"model\":\"AMD EPYC 7763 64-Core Processor\","
            "\"count\":128},\"devices\":["
            "{\"path\":\"/dev/sdb\",\"type\":\"block\",\"size\":1000204886016,\"device\":\"sdb\","
            "\"logical_block_size\":512,\"physical_block_size\":4096,\"rotational\":true,"
            "\"model\":\"ST1000DM010-2EP1\",\"scheduler\":\"mq-deadline\",\"nr_requests\":64,"
            "\"write_cache\":\"write through\"},"
            "{\"path\":\"/s/x.img\",\"type\":\"file\",\"size\":16,\"device\":\"nvme0n1p2\","
            "\"logical_block_size\":4096,\"physical_block_size\":4096,\"rotational\":false,\"model\":null,"
            "\"scheduler\":\"none\",\"nr_requests\":null,\"write_cache\":\"write back\"},"
            // What the system does not tell is null.
            "{\"path\":\"/gone\",\"type\":null,\"size\":null,\"device\":null,\"logical_block_size\":null,"
            "\"physical_block_size\":null,\"rotational\":null,\"model\":null,\"scheduler\":null,\"nr_requests\":null,"
            "\"write_cache\":null}]}");
  EXPECT_EQ(sweep::about_json({}, {}), "{\"system\":null,\"cpu\":{\"model\":null,\"count\":null},\"devices\":[]}");
  // A model with a quote is a string still.
  disk.model = "a \"b\"\n";
  rec::json::value v;
  std::string why;
  EXPECT_TRUE(rec::json::parse(sweep::about_json(s, {{"/dev/sdb", disk}}), v, why)) << why;
}

TEST(origin, the_hosts_each_named_first) {
  const std::string a = "{\"system\":\"A\",\"devices\":[]}", b = "{\"system\":\"B\",\"devices\":[]}";
  struct {
    std::vector<std::string> names, each;
    const char* want;
  } cases[] = {
      {{"node1:0", "node1:1"},
       {a, b},
       "[{\"host\":\"node1:0\",\"system\":\"A\",\"devices\":[]},"
       "{\"host\":\"node1:1\",\"system\":\"B\",\"devices\":[]}]"},
      // What is not one object on one line is none.
      {{"n1", "n2", "n3", "n4", "n5"},
       {a, "{\"system\":\n\"B\"}", "[1]", "{}", "{\"system\":"},
       "[{\"host\":\"n1\",\"system\":\"A\",\"devices\":[]},null,null,null,null]"},
      {{"n\"1"}, {a}, "[{\"host\":\"n\\\"1\",\"system\":\"A\",\"devices\":[]}]"},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::hosts_json(c.names, c.each), c.want);
}

TEST(origin, ranks_of_one_host_told_apart) {
  struct {
    std::vector<std::string> names, want;
  } cases[] = {
      {{"node1"}, {"node1"}},
      {{"node1", "node2", "node3"}, {"node1", "node2", "node3"}},
      {{"vm", "vm", "vm"}, {"vm:0", "vm:1", "vm:2"}},
      // Only the hosts with more than one rank.
      {{"a", "b", "a", "c"}, {"a:0", "b", "a:2", "c"}},
      {{}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sweep::told_apart(c.names), c.want);
}

}  // namespace
