// The copies' counts from /proc: each process whose parent is the driver,
// by its stat line, and its io file.
#include "platform/iocount.h"

#include <cstdlib>
#include <string>

#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

bool children_io(std::int64_t parent, std::vector<io_count>& out) {
  out.clear();
  bool told = false;
  for (const std::string& name : names_in("/proc")) {
    if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string dir = "/proc/" + name;
    std::string text;
    proc_stat st;
    if (!read_text((dir + "/stat").c_str(), text) || !parse_proc_stat(text, st) ||
        st.ppid != static_cast<std::uint64_t>(parent))
      continue;
    // A copy that ended meanwhile has no file left: it counts no more.
    std::uint64_t ops = 0;
    if (!read_text((dir + "/io").c_str(), text) || !parse_proc_io(text, ops)) continue;
    out.push_back({std::strtoll(name.c_str(), nullptr, 10), ops});
    told = true;
  }
  // No child yet is no count, as much as a system that tells none.
  return told;
}

}  // namespace plat
