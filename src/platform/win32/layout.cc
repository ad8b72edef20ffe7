// Laying out new files on Windows.
#include "platform/layout.h"
#include "platform/win32/native.h"
#include "platform/self.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace plat {

namespace {

// The folder part of a path with its trailing separator ("C:\", "dir\",
// "D:"), as GetDiskFreeSpaceExA takes it; "" for a bare name.
std::string dir_of(const char* path) {
  std::string p = path;
  std::size_t cut = p.find_last_of("\\/");
  if (cut != std::string::npos) return p.substr(0, cut + 1);
  if (p.size() >= 2 && p[1] == ':') return p.substr(0, 2);
  return {};
}

// The one byte another program's exclusive lock on a file is looked for
// at: past every offset a transfer can reach (end_blk x blksz < 2^63), so
// such a lock never stands in the way of a copy's reads and writes.
OVERLAPPED lock_place() {
  OVERLAPPED o{};
  o.Offset = 0xffffffff;
  o.OffsetHigh = 0x7fffffff;
  return o;
}

// Whether the file goes when its last handle is closed.
bool set_delete(HANDLE h, bool del) {
  FILE_DISPOSITION_INFO info{};
  info.DeleteFile = del ? TRUE : FALSE;
  return ::SetFileInformationByHandle(h, FileDispositionInfo, &info, sizeof info) != 0;
}

}  // namespace

bool device_path(const char* path) {
  return drive_letter(path) || in_device_ns(path);
}

layout_turn::~layout_turn() {
  if (h_ == -1) return;
  // Owned by this thread, and handed on only when released: closing alone
  // would keep the others waiting until the copy ends.
  ::ReleaseMutex(reinterpret_cast<HANDLE>(h_));
  ::CloseHandle(reinterpret_cast<HANDLE>(h_));
}

err take_turn(const char* path, layout_turn& out) {
  // A named mutex for the full path. Names are case-blind on Windows, and
  // a path can be longer than a mutex name may be: the name is a hash.
  char full[32768];
  DWORD n = ::GetFullPathNameA(path, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full) return n == 0 ? last() : ERROR_FILENAME_EXCED_RANGE;
  std::uint64_t h = 14695981039346656037ull;  // FNV-1a
  for (DWORD i = 0; i < n; ++i) {
    char ch = full[i] == '/' ? '\\' : full[i];
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    h = (h ^ static_cast<unsigned char>(ch)) * 1099511628211ull;
  }
  char name[64];
  std::snprintf(name, sizeof name, "Local\\plomet-layout-%016llx",
                static_cast<unsigned long long>(h));
  HANDLE m = ::CreateMutexA(nullptr, FALSE, name);
  if (!m) return last();
  // Abandoned: its holder ended without publishing; the turn is ours.
  const DWORD w = ::WaitForSingleObject(m, INFINITE);
  if (w != WAIT_OBJECT_0 && w != WAIT_ABANDONED) {
    const err e = w == WAIT_FAILED ? last() : ERROR_TIMEOUT;
    ::CloseHandle(m);
    return e;
  }
  out.h_ = reinterpret_cast<std::intptr_t>(m);
  return 0;
}

void new_file::discard() {
  // Marked to go on close: closing it removes it.
  d_ = dev();
  if (on_stop_) remove_on_stop(nullptr);
  on_stop_ = false;
  tmp_.clear();
}

namespace {

bool taken(err e) { return e == ERROR_FILE_EXISTS || e == ERROR_ALREADY_EXISTS; }

// Removes what is at `name` if no process has it open: what a process of
// the same id left when it ended before marking it, or between the marks
// of publishing it. The name itself goes, never what a link there leads
// to. False if it is in use.
bool remove_stale(const std::string& name) {
  handle h(::CreateFileA(name.c_str(), DELETE, 0, nullptr, OPEN_EXISTING,
                         FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return h.ok() && set_delete(h.h, true);
}

// A new file at `tmp`, marked to be deleted on close, so that the system
// removes it when the process ends, however it ends; one left at the name
// by a dead process is removed first.
err create_new(const std::string& tmp, dev& d) {
  for (int tries = 0;; ++tries) {
    HANDLE h = ::CreateFileA(tmp.c_str(), GENERIC_READ | GENERIC_WRITE | DELETE, share_all,
                             nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h != INVALID_HANDLE_VALUE) {
      d = own(h);
      if (set_delete(h, true)) return 0;
      const err e = last();
      d = dev();
      ::DeleteFileA(tmp.c_str());
      return e;
    }
    const err e = last();
    if (!taken(e) || tries == 1 || !remove_stale(tmp)) return e;
  }
}

}  // namespace

err make_new(const char* path, new_file& out) {
  // A short name of its own beside the final one, deleted on close until
  // it is published: however the copy ends, the system removes it.
  // A stop before it is marked, or between the marks of publish(), removes
  // it by name: named for that before it exists.
  std::string tmp = dir_of(path) + "plomet-" + std::to_string(::GetCurrentProcessId()) + ".tmp";
  remove_on_stop(tmp.c_str());
  if (const err e = create_new(tmp, out.d_); e != 0) {
    remove_on_stop(nullptr);
    return e;
  }
  out.tmp_ = std::move(tmp);
  out.on_stop_ = true;
  return 0;
}

err make_own(const char* path, const std::string& tmp, new_file& out) {
  if (::GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES) return ERROR_FILE_EXISTS;
  const err gone = last();
  if (gone != ERROR_FILE_NOT_FOUND && gone != ERROR_PATH_NOT_FOUND) return gone;
  if (const err e = create_new(tmp, out.d_); e != 0) return e;
  out.tmp_ = tmp;
  return 0;
}

err reserve(new_file& f, std::uint64_t size, bool& reserved) {
  // The end of file set allocates the whole file on NTFS and FAT alike.
  reserved = false;
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(hnd(f.d_), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(hnd(f.d_)))
    return last();
  reserved = true;
  return 0;
}

bool is_full(err e) { return e == ERROR_DISK_FULL || e == ERROR_HANDLE_DISK_FULL; }

err cut(new_file& f, std::uint64_t size) {
  LARGE_INTEGER end{};
  end.QuadPart = static_cast<LONGLONG>(size);
  if (!::SetFilePointerEx(hnd(f.d_), end, nullptr, FILE_BEGIN) || !::SetEndOfFile(hnd(f.d_)))
    return last();
  return 0;
}

err name_new(new_file& f, const char* path, bool& exists) {
  exists = false;
  // Kept from here on; renamed, never over another file.
  if (!set_delete(hnd(f.d_), false)) {
    const err e = last();
    f.discard();
    return e;
  }
  if (!::MoveFileExA(f.tmp_.c_str(), path, 0)) {
    const err e = last();
    set_delete(hnd(f.d_), true);
    f.discard();
    exists = taken(e);
    return exists ? 0 : e;
  }
  f.tmp_.clear();
  if (f.on_stop_) remove_on_stop(nullptr);
  f.on_stop_ = false;
  f.d_ = dev();
  return 0;
}

// Windows offers no flush of a folder's entries: the rename alone.
err publish(new_file& f, const char* path, bool& exists) { return name_new(f, path, exists); }

err wait_unlocked(const dev& d, bool& waited) {
  // A shared lock of the same byte waits for the exclusive one to go.
  waited = false;
  OVERLAPPED o = lock_place();
  if (!::LockFileEx(hnd(d), LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &o)) {
    if (::GetLastError() != ERROR_LOCK_VIOLATION) return last();
    waited = true;
    o = lock_place();
    if (!::LockFileEx(hnd(d), 0, 0, 1, 0, &o)) return last();
  }
  o = lock_place();
  if (!::UnlockFileEx(hnd(d), 0, 1, 0, &o)) return last();
  return 0;
}

err room(const char* path, std::uint64_t& avail, std::uint64_t& total) {
  const std::string dir = dir_of(path);
  ULARGE_INTEGER caller{}, all{}, free_all{};
  if (!::GetDiskFreeSpaceExA(dir.empty() ? nullptr : dir.c_str(), &caller, &all, &free_all))
    return last();
  avail = caller.QuadPart;
  total = all.QuadPart;
  return 0;
}

}  // namespace plat
