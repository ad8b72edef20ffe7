// The write guard on Windows: a raw volume or disk is written only through
// a handle that has locked it, and a whole disk only while no volume on it
// is mounted.
#include "platform/guard.h"
#include "platform/win32/native.h"
#include "platform/win32/volumes.h"

#include <windows.h>
#include <winioctl.h>

#include <vector>

namespace plat {

namespace {

// Windows lets a disk's writes through only outside its mounted volumes,
// and refuses the others only when they come, in the middle of a run.
bool volumes_free(const dev& d, std::string& why) {
  if (d.get().disk < 0) return true;
  const auto n = static_cast<std::uint32_t>(d.get().disk);
  std::vector<volume> vs;
  if (const err e = list_volumes(n, vs); e != 0) {
    why = "cannot list the volumes that may lie on it: " + err_text(e);
    return false;
  }
  return disk_refusal(n, vs, why) < 0;
}

}  // namespace

// The volume is locked through the handle the workload writes with.
bool may_open(const char*, watch&, std::string&) { return true; }

bool may_write(const dev& d, watch&, std::string& why) {
  if (!d.get().raw) return true;
  if (!volumes_free(d, why)) return false;
  // Windows writes into a volume's file system only through a handle that
  // has locked the volume, and the lock is granted only while nothing else
  // has it open. It lasts until the handle is closed.
  DWORD got = 0;
  if (::DeviceIoControl(hnd(d), FSCTL_LOCK_VOLUME, nullptr, 0,
                        nullptr, 0, &got, nullptr))
    return true;
  why = "it cannot be locked, so the system or another program is using it: " +
        err_text(last());
  return false;
}

// The lock lasts as long as the handle; a volume on a disk may have been
// mounted since.
bool still_free(const dev& d, const watch&, std::string& why) { return volumes_free(d, why); }

}  // namespace plat
