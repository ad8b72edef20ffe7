// The system from uname and /proc, a device from sysfs: its folder there by
// its device number, a partition's queue and model in its whole disk's.
// A loop device's are its own (its queue is the one the copies' requests
// wait in), not its backing file's device's.
#include "platform/about.h"
#include "platform/linux/about.h"

#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "platform/linux/sysblock.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

std::string_view trimmed(std::string_view s) {
  const std::size_t b = s.find_first_not_of(" \t\n");
  if (b == std::string_view::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t\n") - b + 1);
}

// A file of sysfs, its blanks and line break cut off; "" if it cannot be
// read.
std::string sys_text(const std::string& path) {
  std::string t;
  return read_text(path.c_str(), t) ? std::string(trimmed(t)) : std::string();
}

// A plain number of sysfs; -1 if it is none.
std::int64_t sys_number(const std::string& path) {
  const std::string t = sys_text(path);
  if (t.empty() || t.find_first_not_of("0123456789") != std::string::npos || t.size() > 18) return -1;
  return std::strtoll(t.c_str(), nullptr, 10);
}

}  // namespace

void about_sysfs(const std::string& sys, dev_t no, device_about& d, bool sized) {
  const std::string dir = sys_dir(sys, no);
  if (dir.empty()) return;
  d.device = dir.substr(dir.find_last_of('/') + 1);
  // In 512-byte sectors, whatever the device's own.
  if (sized && sys_number(dir + "/size") >= 0) d.size = sys_number(dir + "/size") * 512;
  // A partition's queue and model are its disk's, the folder above it.
  const bool part = ::access((dir + "/partition").c_str(), F_OK) == 0;
  const std::string disk = part ? dir.substr(0, dir.find_last_of('/')) : dir;
  const std::string queue = disk + "/queue/";
  d.logical = std::max<std::int64_t>(sys_number(queue + "logical_block_size"), 0);
  d.physical = std::max<std::int64_t>(sys_number(queue + "physical_block_size"), 0);
  const std::int64_t rot = sys_number(queue + "rotational");
  d.rotates = rot == 0 || rot == 1 ? static_cast<int>(rot) : -1;
  d.model = sys_text(disk + "/device/model");
  d.scheduler = scheduler_in_use(sys_text(queue + "scheduler"));
  d.nr_requests = std::max<std::int64_t>(sys_number(queue + "nr_requests"), 0);
  // The kernel's two words: "write back" where the device has a cache it
  // must be told to flush.
  const std::string cache = sys_text(queue + "write_cache");
  d.write_back = cache == "write back" ? 1 : cache == "write through" ? 0 : -1;
}

std::string scheduler_in_use(std::string_view text) {
  text = trimmed(text);
  const std::size_t open = text.find('['), close = text.find(']');
  if (open == std::string_view::npos && close == std::string_view::npos)
    return text.find_first_of(" \t\n") == std::string_view::npos ? std::string(text) : std::string();
  if (open == std::string_view::npos || close == std::string_view::npos || close < open + 2 ||
      text.find('[', open + 1) != std::string_view::npos)
    return "";
  const std::string_view name = text.substr(open + 1, close - open - 1);
  return name.find_first_of(" \t\n") == std::string_view::npos ? std::string(name) : std::string();
}

std::string cpuinfo_model(std::string_view text) {
  static constexpr std::string_view keys[] = {"model name", "Processor", "cpu model", "cpu"};
  for (const std::string_view key : keys) {
    std::string_view rest = text;
    while (!rest.empty()) {
      const std::size_t nl = rest.find('\n');
      const std::string_view line = rest.substr(0, nl);
      rest = nl == std::string_view::npos ? std::string_view{} : rest.substr(nl + 1);
      const std::size_t colon = line.find(':');
      if (colon == std::string_view::npos || trimmed(line.substr(0, colon)) != key) continue;
      const std::string_view v = trimmed(line.substr(colon + 1));
      if (!v.empty()) return std::string(v);
    }
  }
  return "";
}

system_about about_system() {
  system_about s;
  struct utsname u {};
  if (::uname(&u) == 0) s.os = std::string(u.sysname) + " " + u.release + " " + u.machine;
  std::string info;
  if (read_text("/proc/cpuinfo", info)) s.cpu = cpuinfo_model(info);
  const long n = ::sysconf(_SC_NPROCESSORS_ONLN);
  s.cpus = n > 0 && n < 1000000 ? static_cast<int>(n) : 0;
  return s;
}

device_about about_device(const std::string& path) {
  device_about d;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return d;
  if (S_ISBLK(st.st_mode)) {
    d.is = device_about::what::block;
    about_sysfs("/sys", st.st_rdev, d, true);
  } else if (S_ISREG(st.st_mode)) {
    d.is = device_about::what::file;
    d.size = static_cast<std::int64_t>(st.st_size);
    about_sysfs("/sys", st.st_dev, d, false);
  }
  return d;
}

}  // namespace plat
