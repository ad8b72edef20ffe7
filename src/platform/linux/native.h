// What a plat::dev holds on Linux: its file descriptor. Internal to the
// Linux files of the platform layer.
#pragma once

#include <unistd.h>

#include <memory>

#include "platform/dev.h"

namespace plat {

struct dev::native {
  int fd;
  explicit native(int f) : fd(f) {}
  native(const native&) = delete;
  native& operator=(const native&) = delete;
  ~native() { ::close(fd); }
};

// A dev that owns `fd`.
inline dev own(int fd) { return dev(std::make_unique<dev::native>(fd)); }

inline int fd_of(const dev& d) { return d.get().fd; }

}  // namespace plat
