// What a plat::dev holds on Windows: its handle, whether it is a whole
// disk or volume rather than a file, and which disk, which the handle alone
// does not tell.
// Internal to the Windows files of the platform layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/dev.h"

namespace plat {

struct dev::native {
  HANDLE h;
  bool raw;
  std::int64_t disk;  // the N of \\.\PhysicalDriveN; -1 for any other name
  native(HANDLE v, bool r, std::int64_t n) : h(v), raw(r), disk(n) {}
  native(const native&) = delete;
  native& operator=(const native&) = delete;
  ~native() { ::CloseHandle(h); }
};

// A dev that owns `h`; `raw` for a disk or volume, `disk` the number of a
// whole disk.
inline dev own(HANDLE h, bool raw = false, std::int64_t disk = -1) {
  return dev(std::make_unique<dev::native>(h, raw, disk));
}

inline HANDLE hnd(const dev& d) { return d.get().h; }

// A handle used for a moment, closed when it goes.
struct handle {
  HANDLE h;
  explicit handle(HANDLE v) : h(v) {}
  handle(const handle&) = delete;
  handle& operator=(const handle&) = delete;
  ~handle() {
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  }
  bool ok() const { return h != INVALID_HANDLE_VALUE; }
};

}  // namespace plat
