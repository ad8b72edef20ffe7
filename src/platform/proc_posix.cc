#include "platform/proc.h"

#include <cerrno>
#include <cstdio>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace plat {

bool start(const char* file, const char* const* argv, proc& out) {
  // Relative to the working directory, never through PATH.
  char path[4096];
  int n = std::snprintf(path, sizeof path, "./%s", file);
  if (n < 0 || static_cast<std::size_t>(n) >= sizeof path) {
    errno = ENAMETOOLONG;
    return false;
  }
  struct stat st;
  if (::stat(path, &st) != 0) return false;  // errno says why, ENOENT if missing

  pid_t pid;
  // posix_spawn wants char* const[]; it does not write through them.
  int rc = ::posix_spawn(&pid, path, nullptr, nullptr,
                         const_cast<char* const*>(argv), environ);
  if (rc != 0) {
    errno = rc;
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

void report(const char* prefix) { std::perror(prefix); }

}  // namespace plat
