// Dropping a file's cached pages, seen by what the kernel says is
// resident (mincore): in a folder of the build's, not the temporary one,
// which may be tmpfs, whose pages never leave.
#include "platform/cache.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.h"

namespace {

class drop : public scratch {
 protected:
  drop() : scratch(std::filesystem::current_path()) {}
};

// The pages of `path` in the page cache, of its first `len` bytes.
std::size_t resident(const std::string& path, std::size_t len) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  EXPECT_GE(fd, 0) << path;
  void* m = ::mmap(nullptr, len, PROT_READ, MAP_SHARED, fd, 0);
  ::close(fd);
  EXPECT_NE(m, MAP_FAILED);
  const std::size_t page = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::vector<unsigned char> in((len + page - 1) / page);
  EXPECT_EQ(::mincore(m, len, in.data()), 0);
  ::munmap(m, len);
  std::size_t n = 0;
  for (const unsigned char c : in) n += c & 1;
  return n;
}

// Pages just written (dirty) and pages read back (clean) both leave the
// cache, and the file keeps what was written.
TEST_F(drop, written_and_read_pages_leave_the_cache) {
  const std::size_t len = 1 << 20;
  const std::string f = at("img");
  const std::vector<char> data(len, '\x5a');
  for (const bool read_back : {false, true}) {
    const int fd = ::open(f.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, data.data(), len), static_cast<ssize_t>(len));
    std::vector<char> got(len);
    if (read_back) {
      ASSERT_EQ(::fsync(fd), 0);
      ASSERT_EQ(::pread(fd, got.data(), len, 0), static_cast<ssize_t>(len));
    }
    ::close(fd);
    ASSERT_GT(resident(f, len), 0u) << "read back " << read_back;
    ASSERT_EQ(plat::drop_cached(f), 0);
    EXPECT_EQ(resident(f, len), 0u) << "read back " << read_back;
    const int rd = ::open(f.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::pread(rd, got.data(), len, 0), static_cast<ssize_t>(len));
    ::close(rd);
    EXPECT_EQ(got, data);
  }
}

// What is neither a file nor a block device is left alone, a FIFO without
// blocking on it, and a missing file is nothing to drop.
TEST_F(drop, others_left_alone) {
  ASSERT_EQ(::mkfifo(at("fifo").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(at("dir").c_str(), 0700), 0);
  for (const char* name : {"fifo", "dir", "missing", "dir/missing"}) EXPECT_EQ(plat::drop_cached(at(name)), 0) << name;
  EXPECT_TRUE(plat::drops_cached());
}

}  // namespace
