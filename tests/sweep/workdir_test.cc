// The marks of the sweeps' folders, which folders a later sweep removes,
// and the removal itself in a folder the test makes and removes.
#include "sweep/workdir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "support/scratch.h"

namespace {

using plat::life;

const sweep::owner vm{"vm", {"linux:b007:pid:[4026531836]", 4242, 123456}};

TEST(workdir, folder_named_for_host_and_pid) {
  EXPECT_EQ(sweep::folder_name("vm", 4242), "ravelor-sweep-vm-4242");
  EXPECT_EQ(sweep::folder_name("my host/x", 7), "ravelor-sweep-my_host_x-7") << "as the records are named";
}

TEST(workdir, mark_text_and_back) {
  const std::string text = sweep::mark_text(vm);
  EXPECT_EQ(text,
            "ravelor-sweep folder\nhost vm\nspace linux:b007:pid:[4026531836]\npid 4242\nstart 123456\n");
  sweep::owner o;
  ASSERT_TRUE(sweep::read_mark(text, o));
  EXPECT_EQ(o.host, "vm");
  EXPECT_EQ(o.proc.space, vm.proc.space);
  EXPECT_EQ(o.proc.pid, 4242);
  EXPECT_EQ(o.proc.start, 123456u);
}

// Anything but a whole mark is no mark: the folder is not a sweep's own.
TEST(workdir, not_a_mark) {
  const char* texts[] = {
      "",
      "ravelor-sweep folder\nhost vm\nspace s\npid 4242\nstart 1",        // cut short
      "ravelor-sweep folder\nhost vm\nspace s\npid 4242\nstart 1\nx\n",   // more after it
      "ravelor-sweep folder\nhost vm\nspace s\npid 4242\n",
      "other folder\nhost vm\nspace s\npid 4242\nstart 1\n",
      "ravelor-sweep folder\nspace s\nhost vm\npid 4242\nstart 1\n",      // out of order
      "ravelor-sweep folder\nhost \nspace s\npid 4242\nstart 1\n",        // no host
      "ravelor-sweep folder\nhost vm\nspace \npid 4242\nstart 1\n",       // no space
      "ravelor-sweep folder\nhost vm\nspace s\npid 0\nstart 1\n",
      "ravelor-sweep folder\nhost vm\nspace s\npid -1\nstart 1\n",
      "ravelor-sweep folder\nhost vm\nspace s\npid 42x\nstart 1\n",
      "ravelor-sweep folder\nhost vm\nspace s\npid 4242\nstart \n",
      "ravelor-sweep folder\nhost vm\nspace s\npid 9999999999999999999\nstart 1\n",  // past 64 bits
      "ravelor-sweep folder\r\nhost vm\r\nspace s\r\npid 4242\r\nstart 1\r\n",
  };
  for (const char* t : texts) {
    sweep::owner o;
    EXPECT_FALSE(sweep::read_mark(t, o)) << t;
  }
}

TEST(workdir, which_folders_go) {
  const std::string space = vm.proc.space;
  struct {
    const char* name;
    const char* host;
    const char* space;
    life l;
    bool go;
  } cases[] = {
      {"ravelor-sweep-vm-4242", "vm", space.c_str(), life::gone, true},
      {"ravelor-sweep-vm-4242-2", "vm", space.c_str(), life::gone, true},
      {"ravelor-sweep-vm-4242-100", "vm", space.c_str(), life::gone, true},
      // Of a live process, or one the system does not tell of.
      {"ravelor-sweep-vm-4242", "vm", space.c_str(), life::alive, false},
      {"ravelor-sweep-vm-4242", "vm", space.c_str(), life::unknown, false},
      // Of another host, or where its id means another process.
      {"ravelor-sweep-vm-4242", "vm2", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm-4242", "vm", "linux:other-boot:pid:[4026531836]", life::gone, false},
      {"ravelor-sweep-vm-4242", "vm", "windows", life::gone, false},
      // Not named for its mark: a mark copied into another folder.
      {"ravelor-sweep-vm-424", "vm", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm-42420", "vm", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm-4242-", "vm", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm-4242-x", "vm", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm-4242-2/..", "vm", space.c_str(), life::gone, false},
      {"ravelor-sweep-vm2-4242", "vm", space.c_str(), life::gone, false},
      {"records", "vm", space.c_str(), life::gone, false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(sweep::removable(c.name, vm, c.host, c.space, c.l), c.go)
        << c.name << " for " << c.host << " in " << c.space;
}

// A sweep's start removes what sweeps that are gone left, and nothing else.
TEST_F(scratch, gone_sweeps_folders_removed) {
  plat::proc_mark self;
  ASSERT_TRUE(plat::self_mark(self));
  const std::string host = "testhost";
  // A process id no system gives.
  const std::int64_t gone = 2147483644;
  struct folder {
    std::string name;
    std::string mark;  // none: not marked
    bool stays;
  };
  plat::proc_mark reused = self;
  ++reused.start;  // this process's id, of a process that began before it
  plat::proc_mark elsewhere = {"elsewhere", gone, 1};
  const std::vector<folder> folders = {
      {sweep::folder_name(host, gone), sweep::mark_text({host, {self.space, gone, 1}}), false},
      {sweep::folder_name(host, gone) + "-2", sweep::mark_text({host, {self.space, gone, 1}}), false},
      {sweep::folder_name(host, self.pid), sweep::mark_text({host, reused}), false},
      {sweep::folder_name(host, self.pid) + "-2", sweep::mark_text({host, self}), true},
      {sweep::folder_name("otherhost", gone), sweep::mark_text({"otherhost", {self.space, gone, 1}}), true},
      {sweep::folder_name(host, gone) + "-3", sweep::mark_text({host, elsewhere}), true},
      {sweep::folder_name(host, gone) + "-4", "", true},
      {sweep::folder_name(host, gone) + "-5", "ravelor-sweep folder\nhost testhost\n", true},
  };
  bool exists = false;
  std::string why;
  for (const folder& f : folders) {
    const std::string d = plat::join(dir, f.name);
    ASSERT_TRUE(plat::make_dir(d, exists, why) && plat::make_dir(plat::join(d, "1-copies-1"), exists, why))
        << why;
    ASSERT_TRUE(plat::write_new(plat::join(plat::join(d, "1-copies-1"), "ravelor.exe"), "x", why)) << why;
    if (!f.mark.empty()) {
      ASSERT_TRUE(plat::write_new(plat::join(d, sweep::mark_file), f.mark, why)) << why;
    }
  }
  sweep::remove_gone(dir, host);
  for (const folder& f : folders) {
    EXPECT_EQ(plat::is_dir(plat::join(dir, f.name)), f.stays) << f.name << ": " << f.mark;
    const std::string prog = plat::join(plat::join(plat::join(dir, f.name), "1-copies-1"), "ravelor.exe");
    if (f.stays) {
      EXPECT_TRUE(plat::is_file(prog)) << f.name;
    }
  }
}

// The sweep's own mark names it, and is made only where there is none.
TEST_F(scratch, claimed_folder) {
  std::string why;
  ASSERT_TRUE(sweep::claim(dir, "testhost", why)) << why;
  std::string text;
  ASSERT_TRUE(plat::read_file(plat::join(dir, sweep::mark_file), text));
  sweep::owner o;
  ASSERT_TRUE(sweep::read_mark(text, o)) << text;
  plat::proc_mark self;
  ASSERT_TRUE(plat::self_mark(self));
  EXPECT_EQ(o.host, "testhost");
  EXPECT_EQ(o.proc.space, self.space);
  EXPECT_EQ(o.proc.pid, self.pid);
  EXPECT_EQ(o.proc.start, self.start);
  EXPECT_FALSE(sweep::claim(dir, "testhost", why)) << "never over a mark that is there";
}

// The lead host removes a hung host's folder only as marked() told it:
// the same folder with the same mark, never one marked since by another
// sweep, and never a folder of kept records.
TEST_F(scratch, their_folder_removed_as_marked) {
  struct folder {
    const char* name;
    bool keep;        // records kept: not marked for others to remove
    bool remarked;    // another sweep's mark there by the time it is removed
    bool stays;
  };
  const std::vector<folder> folders = {
      {"theirs", false, false, false},
      {"remarked", false, true, true},
      {"kept", true, false, true},
  };
  std::string why;
  for (const folder& f : folders) {
    const std::string d = plat::join(dir, f.name);
    bool exists = false;
    ASSERT_TRUE(plat::make_dir(d, exists, why)) << why;
    ASSERT_TRUE(sweep::claim(d, "testhost", why)) << why;
    const std::string told = sweep::marked(d, f.keep);
    EXPECT_EQ(told.empty(), f.keep) << f.name;
    if (f.remarked) {
      ASSERT_TRUE(plat::remove_tree(plat::join(d, sweep::mark_file)));
      ASSERT_TRUE(sweep::claim(d, "otherhost", why)) << why;
    }
    sweep::remove_theirs(told);
    EXPECT_EQ(plat::is_dir(d), f.stays) << f.name;
  }
}

// Tidied with its records kept, the sweep's folder keeps each run's
// records and nothing else of the run: not the programs put in it.
TEST_F(scratch, tidied_keeping_records) {
  std::string why;
  bool exists = false;
  const std::string run = plat::join(dir, "2-copies-1"), recs = plat::join(run, "records");
  ASSERT_TRUE(plat::make_dir(run, exists, why) && plat::make_dir(recs, exists, why)) << why;
  ASSERT_TRUE(plat::write_new(plat::join(run, "ravelor.exe"), "x", why)) << why;
  ASSERT_TRUE(plat::write_new(plat::join(recs, "a.json"), "{}", why)) << why;
  EXPECT_TRUE(sweep::tidy(dir, true));
  EXPECT_TRUE(plat::is_file(plat::join(recs, "a.json")));
  EXPECT_FALSE(plat::is_file(plat::join(run, "ravelor.exe")));
  EXPECT_TRUE(sweep::tidy(dir, false));
  EXPECT_FALSE(plat::is_dir(dir));
}

}  // namespace
