// The write guard on Windows: a raw volume or disk is written only through
// a handle that has locked it.
#include "platform/guard.h"
#include "platform/native_win32.h"

#include <windows.h>
#include <winioctl.h>

namespace plat {

bool may_write(const dev& d, watch&, std::string& why) {
  if (!d.get().raw) return true;
  // Windows writes into a volume's file system only through a handle that
  // has locked the volume, and the lock is granted only while nothing else
  // has it open. It lasts until the handle is closed.
  DWORD got = 0;
  if (::DeviceIoControl(hnd(d), FSCTL_LOCK_VOLUME, nullptr, 0,
                        nullptr, 0, &got, nullptr))
    return true;
  why = "it cannot be locked, so the system or another program is using it: " +
        err_text(static_cast<err>(::GetLastError()));
  return false;
}

bool still_free(const dev&, const watch&, std::string&) { return true; }

}  // namespace plat
