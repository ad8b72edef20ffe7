// What the worker tests' preloaded shims share: their settings come from
// the environment, and they act only on the one file a test names.
#pragma once

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace shim {

// The number in the environment variable `name`; 0 if it is not set.
inline unsigned long number(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::strtoul(v, nullptr, 10) : 0;
}

// True if `fd` is open on the file whose absolute path the environment
// variable `name` holds.
inline bool is_named(int fd, const char* name) {
  const char* path = std::getenv(name);
  if (!path) return false;
  char link[64], target[PATH_MAX];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
  const ssize_t n = readlink(link, target, sizeof target - 1);
  if (n < 0) return false;
  target[n] = '\0';
  return std::strcmp(target, path) == 0;
}

}  // namespace shim
