// What a plat::dev holds on Windows: its handle, whether it is a whole
// disk or volume rather than a file, and which disk, which the handle alone
// does not tell; and what the Windows files share besides: the last
// error, the sharing they open with, the tests of a path's form.
// Internal to the Windows files of the platform layer.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>

#include "platform/dev.h"

namespace plat {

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

struct dev::native {
  handle h;
  bool raw;
  std::int64_t disk;  // the N of \\.\PhysicalDriveN; -1 for any other name
  native(HANDLE v, bool r, std::int64_t n) : h(v), raw(r), disk(n) {}
};

// A dev that owns `h`; `raw` for a disk or volume, `disk` the number of a
// whole disk.
inline dev own(HANDLE h, bool raw = false, std::int64_t disk = -1) {
  return dev(std::make_unique<dev::native>(h, raw, disk));
}

inline HANDLE hnd(const dev& d) { return d.get().h.h; }

// The calling thread's last error.
inline err last() { return static_cast<err>(::GetLastError()); }

// Others may read, write and delete alongside: the copies share their
// files, and a failed layout removes its file while others have it open.
inline constexpr DWORD share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Either slash separates.
inline bool sep(char c) { return c == '\\' || c == '/'; }

// A drive letter alone, "D:": the raw volume \\.\D:.
inline bool drive_letter(const char* p) {
  const char c = p[0];
  return ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) && p[1] == ':' && p[2] == '\0';
}

// A name in the device namespace, \\.\ and either slash.
inline bool in_device_ns(const char* p) {
  return sep(p[0]) && sep(p[1]) && p[2] == '.' && sep(p[3]);
}

}  // namespace plat
