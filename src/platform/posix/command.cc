#include "platform/command.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>

#include "platform/interrupt.h"
#include "platform/posix/sigchld.h"
#include "platform/posix/tether.h"

extern char** environ;

namespace plat {

namespace {

void close_on_exec(int fd) { ::fcntl(fd, F_SETFD, FD_CLOEXEC); }

using steady = std::chrono::steady_clock;

// Milliseconds from now to `t`, rounded up; none if it has come.
int ms_until(steady::time_point t) {
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(t - steady::now()).count();
  return ms > 0 ? static_cast<int>(ms) : 0;
}

// What the child tells the parent when it cannot exec: the step and errno.
struct failure {
  char step;  // 't': tether, 'd': chdir, 'x': exec
  int err;
};

}  // namespace

outcome run(const std::string& prog, const std::vector<std::string>& args,
            const std::string& dir, const std::vector<env_change>& env, const ticker& tick,
            const std::function<void()>& first) {
  outcome o;
  default_sigchld();

  // All the child needs is made before the fork, which then only execs.
  std::vector<std::string> a{prog};
  a.insert(a.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : a) argv.push_back(s.data());
  argv.push_back(nullptr);
  std::vector<std::string> entries;
  for (const env_change& c : env)
    if (!c.unset) entries.push_back(c.name + "=" + c.value);
  std::vector<char*> envp;
  for (char** e = environ; *e; ++e) {
    bool changed = false;
    for (const env_change& c : env)
      changed = changed || (std::strncmp(*e, c.name.c_str(), c.name.size()) == 0 && (*e)[c.name.size()] == '=');
    if (!changed) envp.push_back(*e);
  }
  for (std::string& s : entries) envp.push_back(s.data());
  envp.push_back(nullptr);

  int out[2], fail[2];
  if (::pipe(out) != 0) {
    o.why = std::strerror(errno);
    return o;
  }
  if (::pipe(fail) != 0) {
    o.why = std::strerror(errno);
    ::close(out[0]);
    ::close(out[1]);
    return o;
  }
  close_on_exec(out[0]);
  close_on_exec(fail[0]);
  close_on_exec(fail[1]);
  const pid_t self = ::getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    // The program ends with us, whatever ends us; with its copies, which
    // end with it.
    failure f{'t', tether(self)};
    if (f.err == ESRCH) ::_exit(127);  // no one left to tell
    if (f.err == 0) {
      f.step = 'd';
      if (::dup2(out[1], 1) >= 0 && ::chdir(dir.c_str()) == 0) {
        f.step = 'x';
        ::execve(prog.c_str(), argv.data(), envp.data());
      }
      f.err = errno;
    }
    ssize_t n = ::write(fail[1], &f, sizeof f);
    (void)n;
    ::_exit(127);
  }
  const int fork_err = errno;
  ::close(out[1]);
  ::close(fail[1]);
  if (pid < 0) {
    ::close(out[0]);
    ::close(fail[0]);
    o.why = std::strerror(fork_err);
    return o;
  }
  failure f{};
  ssize_t n;
  while ((n = ::read(fail[0], &f, sizeof f)) < 0 && errno == EINTR) {
  }
  ::close(fail[0]);
  o.started = n != static_cast<ssize_t>(sizeof f);
  if (!o.started)
    o.why = std::string(f.step == 'd'   ? "cannot enter " + dir + ": "
                        : f.step == 't' ? "cannot have it end with this process: "
                                        : "") +
            std::strerror(f.err);

  bool asked = false;
  char buf[4096];
  steady::time_point next = steady::now() + std::chrono::seconds(1);
  for (;;) {
    if (stopped() && !asked && o.started) {
      if (first) first();
      // A program that was stopped (SIGSTOP, as its host hung) is let go
      // on, to see the request.
      ::kill(pid, SIGTERM);
      ::kill(pid, SIGCONT);
      asked = true;
    }
    // The output is waited for a second at most: a stop that came just
    // before the wait began is seen within it.
    bool readable = true;
    if (o.started) {
      pollfd pf{out[0], POLLIN, 0};
      const int r = ::poll(&pf, 1, ms_until(next));
      if (r == 0) {
        if (tick) tick(pid);
        // Late (a slow tick, a stopped process) is a second from now.
        next = std::max(next, steady::now()) + std::chrono::seconds(1);
        continue;
      }
      readable = r > 0;
    }
    n = readable ? ::read(out[0], buf, sizeof buf) : -1;
    if (n > 0) {
      o.out.append(buf, static_cast<std::size_t>(n));
    } else if (n == 0 || errno != EINTR) {
      break;
    }
  }
  ::close(out[0]);
  int st = 0;
  pid_t r;
  while ((r = ::waitpid(pid, &st, 0)) < 0 && errno == EINTR) {
  }
  if (!o.started) return o;
  if (r < 0) {
    o.ended = "could not be waited for: " + std::string(std::strerror(errno));
  } else if (WIFEXITED(st)) {
    o.status = WEXITSTATUS(st);
  } else if (WIFSIGNALED(st)) {
    o.ended = "was killed by signal " + std::to_string(WTERMSIG(st));
  } else {
    o.ended = "ended in an unknown way";
  }
  return o;
}

}  // namespace plat
