// Devices and files on Windows. "D:" names the raw volume \\.\D:, a name in
// the device namespace (\\.\PhysicalDrive1, \\.\D:) is taken as it is, and
// anything else is a file path. Offsets are 64-bit throughout: this is a
// 32-bit program.
#include "platform/dev.h"
#include "platform/layout.h"
#include "platform/win32/native.h"
#include "platform/win32/volumes.h"

#include <windows.h>
#include <winioctl.h>

#include <string>
#include <utility>

namespace plat {

namespace {

std::string native_name(const char* path) {
  return drive_letter(path) ? std::string("\\\\.\\") + path : std::string(path);
}

bool not_there(err e) { return e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND; }

// Direct transfers on a file need multiples of its volume's sector size.
// 4096 where the volume does not say: a multiple of every sector size in
// use (512 and 4096), so direct transfers never fail for it.
std::uint32_t file_sector(HANDLE h) {
  char path[MAX_PATH * 2];
  char root[MAX_PATH * 2];
  DWORD n = ::GetFinalPathNameByHandleA(h, path, sizeof path, FILE_NAME_NORMALIZED);
  DWORD per_cluster = 0, bytes = 0, free_clusters = 0, clusters = 0;
  if (n == 0 || n >= sizeof path || !::GetVolumePathNameA(path, root, sizeof root) ||
      !::GetDiskFreeSpaceA(root, &per_cluster, &bytes, &free_clusters, &clusters) || bytes == 0)
    return 4096;
  return static_cast<std::uint32_t>(bytes);
}

OVERLAPPED at(std::uint64_t off) {
  OVERLAPPED o{};
  o.Offset = static_cast<DWORD>(off);
  o.OffsetHigh = static_cast<DWORD>(off >> 32);
  return o;
}

DWORD clamp(std::size_t len) { return len > 0x7fffffff ? 0x7fffffff : static_cast<DWORD>(len); }

}  // namespace

kind probe(const char* path, err& e) {
  if (device_path(path)) {
    // No access asked: this only asks whether the device is there.
    handle h(::CreateFileA(native_name(path).c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0,
                           nullptr));
    e = h.ok() ? 0 : last();
    if (h.ok()) return kind::block;
    return not_there(e) ? kind::missing : kind::other;
  }
  const DWORD a = ::GetFileAttributesA(path);
  if (a == INVALID_FILE_ATTRIBUTES) {
    e = last();
    return not_there(e) ? kind::missing : kind::other;
  }
  e = 0;
  return a & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE) ? kind::other : kind::file;
}

dev::dev() = default;
dev::dev(std::unique_ptr<native> n) : n_(std::move(n)) {}
dev::dev(dev&& o) noexcept = default;
dev& dev::operator=(dev&& o) noexcept = default;
dev::~dev() = default;

open_status open_dev(const char* path, bool write, bool direct, dev& out, err& e) {
  const DWORD access = GENERIC_READ | (write ? GENERIC_WRITE : 0);
  DWORD flags = FILE_ATTRIBUTE_NORMAL;
  // Unbuffered; writes also write-through, so that a write is done when
  // the device has it, not a cache on the way.
  if (direct) flags |= FILE_FLAG_NO_BUFFERING | (write ? FILE_FLAG_WRITE_THROUGH : 0);
  HANDLE h = ::CreateFileA(native_name(path).c_str(), access, share_all, nullptr, OPEN_EXISTING,
                           flags, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    e = last();
    return direct && e == ERROR_INVALID_PARAMETER ? open_status::no_direct : open_status::failed;
  }
  e = 0;
  std::uint32_t n = 0;
  out = own(h, device_path(path), whole_disk(path, n) ? std::int64_t{n} : -1);
  return open_status::ok;
}

err query(const dev& d, dev_info& out) {
  const HANDLE h = hnd(d);
  const DWORD type = ::GetFileType(h);
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR) return last();
  if (type != FILE_TYPE_DISK) {
    out = {kind::other, 0, 0};
    return 0;
  }
  DWORD got = 0;
  if (d.get().raw) {
    GET_LENGTH_INFORMATION len{};
    if (!::DeviceIoControl(h, IOCTL_DISK_GET_LENGTH_INFO, nullptr, 0, &len, sizeof len, &got,
                           nullptr))
      return last();
    // The logical sector size; 4096 where the device does not say, as for
    // files.
    DISK_GEOMETRY g{};
    std::uint32_t sector = 4096;
    if (::DeviceIoControl(h, IOCTL_DISK_GET_DRIVE_GEOMETRY, nullptr, 0, &g, sizeof g, &got,
                          nullptr) &&
        g.BytesPerSector != 0)
      sector = static_cast<std::uint32_t>(g.BytesPerSector);
    out = {kind::block, static_cast<std::uint64_t>(len.Length.QuadPart), sector};
    return 0;
  }
  LARGE_INTEGER size{};
  if (!::GetFileSizeEx(h, &size)) return last();
  out = {kind::file, static_cast<std::uint64_t>(size.QuadPart), file_sector(h)};
  return 0;
}

std::int64_t read_at(const dev& d, void* buf, std::size_t len, std::uint64_t off, err& e) {
  // An offset in the OVERLAPPED of a synchronous handle: a positioned
  // transfer with no seek.
  OVERLAPPED o = at(off);
  DWORD n = 0;
  if (!::ReadFile(hnd(d), buf, clamp(len), &n, &o)) {
    const DWORD code = ::GetLastError();
    if (code == ERROR_HANDLE_EOF) return 0;
    e = static_cast<err>(code);
    return -1;
  }
  return n;
}

std::int64_t write_at(const dev& d, const void* buf, std::size_t len, std::uint64_t off,
                      err& e) {
  OVERLAPPED o = at(off);
  DWORD n = 0;
  if (!::WriteFile(hnd(d), buf, clamp(len), &n, &o)) {
    e = last();
    return -1;
  }
  return n;
}

err sync(const dev& d) { return ::FlushFileBuffers(hnd(d)) ? 0 : last(); }

buffer& buffer::operator=(buffer&& o) noexcept {
  if (this != &o) {
    if (p_) ::VirtualFree(p_, 0, MEM_RELEASE);
    p_ = o.p_;
    size_ = o.size_;
    o.p_ = nullptr;
    o.size_ = 0;
  }
  return *this;
}

buffer::~buffer() {
  if (p_) ::VirtualFree(p_, 0, MEM_RELEASE);
}

err alloc(std::size_t size, std::size_t align, buffer& out) {
  // Whole pages, zeroed, starting on the allocation granularity (64 KiB):
  // aligned for every sector size.
  SYSTEM_INFO si{};
  ::GetSystemInfo(&si);
  if (align > si.dwAllocationGranularity) return ERROR_INVALID_PARAMETER;
  void* p = ::VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
  if (!p) return last();
  out = buffer();
  out.p_ = static_cast<std::byte*>(p);
  out.size_ = size;
  return 0;
}

}  // namespace plat
