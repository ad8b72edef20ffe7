// What a plat::dev holds on Windows: its handle, and whether it is a whole
// disk or volume rather than a file, which the handle alone does not tell.
// Internal to the Windows files of the platform layer.
#pragma once

#include <windows.h>

#include <memory>

#include "platform/dev.h"

namespace plat {

struct dev::native {
  HANDLE h;
  bool raw;
  native(HANDLE v, bool r) : h(v), raw(r) {}
  native(const native&) = delete;
  native& operator=(const native&) = delete;
  ~native() { ::CloseHandle(h); }
};

// A dev that owns `h`; `raw` for a disk or volume.
inline dev own(HANDLE h, bool raw = false) { return dev(std::make_unique<dev::native>(h, raw)); }

inline HANDLE hnd(const dev& d) { return d.get().h; }

}  // namespace plat
