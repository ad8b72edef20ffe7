// The device's own view from sysfs: /sys/dev/block/MAJ:MIN leads to a
// device's folder, a partition's disk is the folder above it, "slaves"
// names an md or dm device's members, "loop/backing_file" a loop device's
// file, and "stat" holds the counters.
#include "platform/diskstat.h"
#include "platform/linux/disks.h"

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>

#include "platform/posix/readtext.h"

namespace plat {

namespace {

std::string real(const std::string& path) {
  std::unique_ptr<char, decltype(&std::free)> r(::realpath(path.c_str(), nullptr), &std::free);
  return r ? std::string(r.get()) : std::string();
}

std::string base(const std::string& dir) { return dir.substr(dir.find_last_of('/') + 1); }

// A device's folder, a partition's the disk's above it.
std::string whole(const std::string& dir) {
  if (::access((dir + "/partition").c_str(), F_OK) != 0) return dir;
  return dir.substr(0, dir.find_last_of('/'));
}

std::string devno_dir(const std::string& sys, dev_t no) {
  return real(sys + "/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no)));
}

// Below a device at most this deep: sysfs has no loops, but a tree of
// links could.
constexpr int deepest = 16;

void visit(const std::string& sys, const std::string& found, int depth, std::vector<std::string>& out) {
  if (found.empty() || depth > deepest) return;
  const std::string dir = whole(found);
  const std::string name = base(dir);
  for (const std::string& n : out)
    if (n == name) return;
  // A folder that has no counters is not a block device's.
  if (::access((dir + "/stat").c_str(), R_OK) != 0) return;
  out.push_back(name);
  for (const std::string& member : names_in(dir + "/slaves")) visit(sys, real(sys + "/class/block/" + member), depth + 1, out);
  std::string backing;
  if (read_text((dir + "/loop/backing_file").c_str(), backing)) {
    while (!backing.empty() && backing.back() == '\n') backing.pop_back();
    struct stat st;
    if (!backing.empty() && ::stat(backing.c_str(), &st) == 0) visit(sys, devno_dir(sys, st.st_dev), depth + 1, out);
  }
}

}  // namespace

std::vector<std::string> disks_of(const std::string& sys, dev_t no) {
  std::vector<std::string> out;
  visit(sys, devno_dir(sys, no), 0, out);
  return out;
}

bool parse_disk_stat(std::string_view text, disk_counts& out) {
  std::uint64_t* to[] = {&out.reads,  &out.read_merges,  &out.read_sectors,  &out.read_ms,
                         &out.writes, &out.write_merges, &out.write_sectors, &out.write_ms,
                         nullptr,     &out.busy_ms,      &out.queue_ms};
  std::size_t at = 0;
  for (std::uint64_t* f : to) {
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t')) ++at;
    const std::size_t b = at;
    std::uint64_t v = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
      if (v > (UINT64_MAX - 9) / 10) return false;
      v = v * 10 + static_cast<std::uint64_t>(text[at] - '0');
    }
    if (at == b) return false;
    // The requests in flight now are no count over time.
    if (f) *f = v;
  }
  return at == text.size() || text[at] == ' ' || text[at] == '\t' || text[at] == '\n';
}

std::vector<std::string> disks_under(const std::string& path) {
  struct stat st;
  // A file the first run lays out is made in its folder, on that folder's
  // file system.
  if (::stat(path.c_str(), &st) != 0) {
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    if (errno != ENOENT || ::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return {};
  }
  if (S_ISBLK(st.st_mode)) return disks_of("/sys", st.st_rdev);
  if (S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)) return disks_of("/sys", st.st_dev);
  return {};
}

bool disk_counts_of(const std::string& name, disk_counts& out) {
  if (name.empty() || name.find('/') != std::string::npos || name[0] == '.') return false;
  std::string text;
  return read_text(("/sys/block/" + name + "/stat").c_str(), text) && parse_disk_stat(text, out);
}

}  // namespace plat
