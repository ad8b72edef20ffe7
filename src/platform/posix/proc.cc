#include "platform/proc.h"
#include "platform/posix/sigchld.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

// posix_spawn passes the list as it is: every argument arrives, and the
// driver's own list, which is longer, fitted the system's limit.
passage check_passage(const char* const*) { return {}; }

namespace {

// A copy owes nothing to what the driver's own parent ignored or blocked
// (a nohup, a CI runner): every signal at its default, an empty mask. The
// same for every copy, so made once.
struct clean_slate {
  posix_spawnattr_t attr;
  int rc;
  clean_slate() {
    rc = ::posix_spawnattr_init(&attr);
    if (rc != 0) return;
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    ::posix_spawnattr_setsigdefault(&attr, &all);
    ::posix_spawnattr_setsigmask(&attr, &none);
    ::posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  }
  ~clean_slate() {
    if (rc == 0) ::posix_spawnattr_destroy(&attr);
  }
  clean_slate(const clean_slate&) = delete;
  clean_slate& operator=(const clean_slate&) = delete;
};

const clean_slate& slate() {
  static const clean_slate s;
  return s;
}

}  // namespace

void prepare_starts() {
  default_sigchld();
  (void)slate();
}

bool start(const char* file, const char* const* argv, proc& out, err& why) {
  // Relative to the working directory, never through PATH.
  char path[4096];
  int n = std::snprintf(path, sizeof path, "./%s", file);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) {
    why = ENAMETOOLONG;
    return false;
  }
  struct stat st;
  if (::stat(path, &st) != 0) {
    why = static_cast<err>(errno);  // ENOENT if missing
    return false;
  }

  const clean_slate& s = slate();
  if (s.rc != 0) {
    why = static_cast<err>(s.rc);
    return false;
  }
  pid_t pid;
  // posix_spawn wants char* const[]; it does not write through them.
  const int rc =
      ::posix_spawn(&pid, path, nullptr, &s.attr, const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    why = static_cast<err>(rc);
    return false;
  }
  out = pid;
  return true;
}

ended wait(proc p) {
  int status = 0;
  pid_t r;
  do {
    r = ::waitpid(static_cast<pid_t>(p), &status, 0);
  } while (r < 0 && errno == EINTR);
  if (r < 0) return ended::lost;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return ended::ok;
  return ended::failed;
}

void report(const char* prefix, err why) {
  char text[256];
  std::fprintf(stderr, "%s: %s\n", prefix, err_text(why, text, sizeof text));
}

}  // namespace plat
