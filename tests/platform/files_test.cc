// The sweep's files and folders, on every platform, in a folder the test
// makes and removes.
#include "platform/files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/alive.h"
#include "platform/host.h"
#include "support/scratch.h"

namespace {

std::string read(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write(const std::string& p, const std::string& text) {
  std::ofstream(p, std::ios::binary) << text;
}

TEST_F(scratch, folders_made_listed_and_removed) {
  const std::string d = plat::join(dir, "a");
  bool exists = true;
  std::string why;
  ASSERT_TRUE(plat::make_dir(d, exists, why)) << why;
  EXPECT_FALSE(exists);
  EXPECT_FALSE(plat::make_dir(d, exists, why));
  EXPECT_TRUE(exists) << "a folder that is there is told apart";
  EXPECT_FALSE(plat::make_dir(plat::join(dir, "no/such"), exists, why));
  EXPECT_FALSE(exists);
  ASSERT_TRUE(plat::make_dir(plat::join(d, "sub"), exists, why));
  write(plat::join(d, "b.json"), "b");
  write(plat::join(d, "a.json"), "a");
  write(plat::join(plat::join(d, "sub"), "c"), "c");
  std::vector<std::string> names;
  ASSERT_TRUE(plat::list_dir(d, names));
  EXPECT_EQ(names, (std::vector<std::string>{"a.json", "b.json", "sub"}));
  EXPECT_TRUE(plat::is_dir(d));
  EXPECT_TRUE(plat::is_file(plat::join(d, "a.json")));
  EXPECT_FALSE(plat::is_file(d));
  EXPECT_TRUE(plat::remove_tree(d));
  EXPECT_FALSE(plat::is_dir(d));
  EXPECT_TRUE(plat::remove_tree(d)) << "what is not there is removed";
  EXPECT_FALSE(plat::list_dir(d, names));
}

TEST_F(scratch, a_program_put_in_a_run_folder) {
  const std::string from = plat::join(dir, "prog.exe"), to = plat::join(dir, "copy.exe");
  write(from, "program");
  std::string why;
  ASSERT_TRUE(plat::link_or_copy(from, to, why)) << why;
  EXPECT_EQ(read(to), "program");
  EXPECT_FALSE(plat::link_or_copy(from, to, why)) << "never over a file that is there";
  EXPECT_FALSE(plat::link_or_copy(plat::join(dir, "none.exe"), plat::join(dir, "x.exe"), why));
  EXPECT_TRUE(plat::remove_file(to));
  EXPECT_EQ(read(from), "program") << "the user's file stays";
  EXPECT_TRUE(plat::remove_file(to));
}

// A file of the program's own is made new, never over one that is there.
TEST_F(scratch, a_new_file) {
  const std::string f = plat::join(dir, "owner");
  std::string why;
  ASSERT_TRUE(plat::write_new(f, "mine\n", why)) << why;
  EXPECT_EQ(read(f), "mine\n");
  EXPECT_FALSE(plat::write_new(f, "other\n", why));
  EXPECT_FALSE(why.empty());
  EXPECT_EQ(read(f), "mine\n");
  EXPECT_FALSE(plat::write_new(plat::join(dir, "no/such"), "x", why));
  EXPECT_TRUE(plat::own_dir(dir));
  EXPECT_FALSE(plat::own_dir(f));
  EXPECT_FALSE(plat::own_dir(plat::join(dir, "none")));
}

// A process is told apart from a later one with its id.
TEST(alive, this_process_and_others) {
  plat::proc_mark self;
  ASSERT_TRUE(plat::self_mark(self));
  EXPECT_EQ(self.pid, plat::self_id());
  EXPECT_FALSE(self.space.empty());
  EXPECT_EQ(plat::check(self), plat::life::alive);
  plat::proc_mark earlier = self;
  --earlier.start;
  EXPECT_EQ(plat::check(earlier), plat::life::gone) << "the id given again";
  EXPECT_EQ(plat::check({self.space, 2147483644, self.start}), plat::life::gone) << "an id no system gives";
  EXPECT_EQ(plat::check({self.space, 0, self.start}), plat::life::gone);
  EXPECT_EQ(plat::check({self.space, -4, self.start}), plat::life::gone);
  plat::proc_mark again;
  ASSERT_TRUE(plat::self_mark(again));
  EXPECT_EQ(again.space, self.space);
  EXPECT_EQ(again.start, self.start);
}

TEST_F(scratch, a_file_of_our_own) {
  std::string a, b, why;
  ASSERT_TRUE(plat::write_temp(dir, "plot", "one", a, why)) << why;
  ASSERT_TRUE(plat::write_temp(dir, "plot", "two", b, why)) << why;
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(plat::join(dir, "plot-"), 0), 0u) << a;
  EXPECT_EQ(read(a), "one");
  EXPECT_EQ(read(b), "two");
  EXPECT_FALSE(plat::write_temp(plat::join(dir, "none"), "plot", "x", a, why));
  EXPECT_NE(why.find("cannot make a file in "), std::string::npos) << why;
}

// Row `r` of writer `w`: long enough that a write of it could be split.
std::string row(int w, int r) {
  return "w" + std::to_string(w) + "," + std::string(3000, 'x') + "," + std::to_string(r) + "\n";
}

// Sweeps appending to one new file together: the header once, at the top,
// and every row whole. Each thread has a file of its own open, as each
// sweep has, and all begin at once.
TEST_F(scratch, appends_together_write_one_header_and_whole_rows) {
  const std::string p = plat::join(dir, "out.csv");
  const std::string head = "time,host,copies\n";
  constexpr int writers = 8, rows = 50;
  std::mutex m;
  std::condition_variable cv;
  int ready = 0;
  std::vector<std::thread> ts;
  std::vector<std::string> whys(writers);
  for (int w = 0; w < writers; ++w) {
    ts.emplace_back([&, w] {
      plat::out_file f;
      std::string& why = whys[static_cast<std::size_t>(w)];
      const bool opened = f.open(p, why);
      {
        std::unique_lock<std::mutex> l(m);
        ++ready;
        cv.notify_all();
        cv.wait(l, [&] { return ready == writers; });
      }
      if (!opened || !f.begin(head, why)) return;
      // Rows long enough that a write would be split without the lock.
      for (int r = 0; r < rows && f.append(row(w, r), why); ++r) {
      }
    });
  }
  for (std::thread& t : ts) t.join();
  for (const std::string& why : whys) EXPECT_EQ(why, "");
  const std::string text = read(p);
  ASSERT_EQ(text.rfind(head, 0), 0u) << text.substr(0, 100);
  // Every row once, whole, beside the one header.
  std::vector<std::string> want = {head}, got;
  for (int w = 0; w < writers; ++w)
    for (int r = 0; r < rows; ++r) want.push_back(row(w, r));
  for (std::size_t pos = 0, nl; (nl = text.find('\n', pos)) != std::string::npos; pos = nl + 1)
    got.push_back(text.substr(pos, nl + 1 - pos));
  std::sort(want.begin(), want.end());
  std::sort(got.begin(), got.end());
  EXPECT_EQ(std::count(got.begin(), got.end(), head), 1);
  EXPECT_TRUE(got == want) << got.size() << " lines, want " << want.size();
}

TEST_F(scratch, a_header_only_into_an_empty_file) {
  const std::string p = plat::join(dir, "out.csv");
  write(p, "earlier,row\n");
  std::string why;
  {
    plat::out_file f;
    ASSERT_TRUE(f.open(p, why)) << why;
    ASSERT_TRUE(f.begin("head\n", why)) << why;
    ASSERT_TRUE(f.append("row\n", why)) << why;
  }
  EXPECT_EQ(read(p), "earlier,row\nrow\n");
  plat::out_file none;
  EXPECT_FALSE(none.open(plat::join(dir, "no/out.csv"), why));
  EXPECT_EQ(why, "No such file or directory");
  EXPECT_FALSE(none.is_open());
}

// A file's start, however large the file; all of a shorter one.
TEST_F(scratch, the_start_of_a_file) {
  const std::string p = plat::join(dir, "big.csv");
  write(p, "head\r\n" + std::string(100000, 'x'));
  struct {
    std::size_t max;
    std::string want;
  } cases[] = {{0, ""}, {4, "head"}, {7, "head\r\nx"}, {100006, "head\r\n" + std::string(100000, 'x')},
               {200000, "head\r\n" + std::string(100000, 'x')}};
  for (const auto& c : cases) {
    std::string text = "left over";
    ASSERT_TRUE(plat::read_start(p, c.max, text)) << c.max;
    EXPECT_EQ(text, c.want) << c.max;
  }
  std::string text;
  EXPECT_FALSE(plat::read_start(plat::join(dir, "none.csv"), 10, text));
}

TEST_F(scratch, paths_made_absolute) {
  const std::string here = plat::absolute(".");
  EXPECT_TRUE(plat::is_dir(here));
  EXPECT_EQ(plat::absolute("x.img"), plat::join(here, "x.img"));
  EXPECT_EQ(plat::absolute(plat::join(here, "x.img")), plat::join(here, "x.img"));
  EXPECT_TRUE(plat::is_dir(plat::program_dir(nullptr)));
  EXPECT_TRUE(plat::is_dir(plat::temp_dir()));
  EXPECT_FALSE(plat::host_name().empty());
}

}  // namespace
