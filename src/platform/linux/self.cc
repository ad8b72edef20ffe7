#include "platform/self.h"
#include "platform/portable/stop.h"
#include "platform/linux/board.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sstream>
#include <sys/prctl.h>
#include <unistd.h>

#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

void keep_std_open() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    // The lowest free descriptor: this one.
    const int n = ::open("/dev/null", O_RDWR);
    if (n >= 0 && n != fd) ::close(n);
  }
}

std::int64_t parent_id() { return ::getppid(); }

namespace {

bool read_stat(const std::string& pid, proc_stat& st) {
  std::string line;
  return read_text(("/proc/" + pid + "/stat").c_str(), line) && parse_proc_stat(line, st);
}

// The start, in ticks, of the earliest child of `ppid` still there (this
// copy among them): the first of each thread's list, which is in the order
// they were started.
bool first_child_ticks(const std::string& ppid, std::uint64_t& ticks) {
  bool found = false;
  for (const auto& task : names_in("/proc/" + ppid + "/task")) {
    std::string text;
    if (!read_text(("/proc/" + ppid + "/task/" + task + "/children").c_str(), text)) continue;
    std::istringstream list(text);
    std::string pid;
    proc_stat st;
    while (list >> pid)
      if (read_stat(pid, st)) {
        if (!found || st.start_ticks < ticks) ticks = st.start_ticks;
        found = true;
        break;
      }
  }
  return found;
}

}  // namespace

parent_info parent_start() {
  parent_info pi;
  const std::string ppid = std::to_string(::getppid());
  proc_stat st;
  const long hz = ::sysconf(_SC_CLK_TCK);
  if (hz <= 0 || !read_stat(ppid, st)) return pi;
  std::uint64_t ticks = st.start_ticks;
  pi.run = ppid + "-" + std::to_string(st.start_ticks);
  first_child_ticks(ppid, ticks);
  pi.known = true;
  pi.name = st.comm;
  pi.start_ns = ticks_ns(ticks, static_cast<std::uint64_t>(hz));
  pi.res_ns = 1000000000 / hz;
  return pi;
}

void sleep_until(std::int64_t ns) {
  timespec ts{};
  ts.tv_sec = static_cast<time_t>(ns / 1000000000);
  ts.tv_nsec = static_cast<long>(ns % 1000000000);
  // An absolute time, so a signal that cuts the sleep short costs nothing.
  while (::clock_nanosleep(CLOCK_BOOTTIME, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
  }
}

namespace {

// Only what a signal handler may do: unlink and _exit.
extern "C" void on_stop(int sig) {
  if (stop_path[0]) ::unlink(stop_path);
  if (board_path[0]) ::unlink(board_path);
  ::_exit(128 + sig);
}

// The signal the kernel sends when the parent ends; caught like the others.
constexpr int parent_death = SIGTERM;

}  // namespace

namespace {

// The sanitizers' checks (leaks among them) run in the C++ runtime's exit.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool runtime_exit = true;
#else
constexpr bool runtime_exit = false;
#endif

}  // namespace

// The runtime's teardown (its handlers, the destructors of what static
// storage holds) would free what the kernel frees at once, on a copy's
// last stretch, which is in the driver's figure.
void end_now(int status) {
  // A copy that ends before its wait is through leaves no board behind.
  if (board_path[0]) ::unlink(board_path);
  if (runtime_exit) std::exit(status);
  std::fflush(nullptr);
  ::_exit(status);
}


void end_with_parent(std::int64_t parent) {
  struct sigaction sa {};
  sa.sa_handler = on_stop;
  sigemptyset(&sa.sa_mask);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&sa.sa_mask, sig);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) ::sigaction(sig, &sa, nullptr);
  ::prctl(PR_SET_PDEATHSIG, parent_death);
  // A parent that ended before the signal was asked for sends none: the
  // copy has been handed to another one by then.
  if (::getppid() != parent) on_stop(parent_death);
}

}  // namespace plat
