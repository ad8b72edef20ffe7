#include "platform/alive.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

bool start_of(std::int64_t pid, std::uint64_t& ticks) {
  std::string line;
  proc_stat st;
  if (!read_text(("/proc/" + std::to_string(pid) + "/stat").c_str(), line) || !parse_proc_stat(line, st))
    return false;
  ticks = st.start_ticks;
  return true;
}

}  // namespace

// Start ticks count from boot, and ids within a pid namespace: a mark of
// another boot, or of a container that shares the folder and the host's
// name, is of another space.
bool self_mark(proc_mark& out) {
  std::string boot;
  char ns[64];
  const ssize_t n = ::readlink("/proc/self/ns/pid", ns, sizeof ns - 1);
  if (!read_text("/proc/sys/kernel/random/boot_id", boot) || n <= 0) return false;
  while (!boot.empty() && (boot.back() == '\n' || boot.back() == ' ')) boot.pop_back();
  out.space = "linux:" + boot + ":" + std::string(ns, static_cast<std::size_t>(n));
  out.pid = ::getpid();
  return !boot.empty() && start_of(out.pid, out.start);
}

life check(const proc_mark& m) {
  if (m.pid <= 0 || m.pid > INT_MAX) return life::gone;
  // kill answers even where /proc hides others' processes.
  if (::kill(static_cast<pid_t>(m.pid), 0) != 0 && errno == ESRCH) return life::gone;
  std::uint64_t start = 0;
  if (!start_of(m.pid, start)) return life::unknown;
  return start == m.start ? life::alive : life::gone;
}

}  // namespace plat
