#include "platform/win32/volumes.h"
#include "platform/win32/native.h"

#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace plat {

namespace {

// The volume's device, its name without the closing separator.
std::string device_of(const std::string& name) {
  return !name.empty() && name.back() == '\\' ? name.substr(0, name.size() - 1) : name;
}

// Whether the volume lies on disk `n`, in part or whole.
bool on_disk(const volume& v, std::uint32_t n) {
  return std::find(v.disks.begin(), v.disks.end(), n) != v.disks.end();
}

// The disks of the extents of the volume open as `h`. A volume that tells
// none (a CD, a card reader without a card) lies on no disk.
void read_extents(HANDLE h, volume& v) {
  // Room for as many extents as it says it has.
  std::vector<std::uint64_t> buf((sizeof(VOLUME_DISK_EXTENTS) + 7) / 8);
  for (;;) {
    DWORD got = 0;
    const DWORD size = static_cast<DWORD>(buf.size() * 8);
    if (::DeviceIoControl(h, IOCTL_VOLUME_GET_VOLUME_DISK_EXTENTS, nullptr, 0, buf.data(), size,
                          &got, nullptr))
      break;
    const auto* x = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buf.data());
    if (::GetLastError() != ERROR_MORE_DATA) return;
    const std::size_t want =
        offsetof(VOLUME_DISK_EXTENTS, Extents) + x->NumberOfDiskExtents * sizeof(DISK_EXTENT);
    if (want <= size) return;
    buf.resize((want + 7) / 8);
  }
  const auto* x = reinterpret_cast<const VOLUME_DISK_EXTENTS*>(buf.data());
  for (DWORD i = 0; i < x->NumberOfDiskExtents; ++i)
    v.disks.push_back(static_cast<std::uint32_t>(x->Extents[i].DiskNumber));
}

// Its drive letters and mounted folders, for the user to know it by.
void read_paths(volume& v) {
  std::vector<char> buf(MAX_PATH);
  DWORD len = 0;
  while (!::GetVolumePathNamesForVolumeNameA(v.name.c_str(), buf.data(),
                                             static_cast<DWORD>(buf.size()), &len)) {
    if (::GetLastError() != ERROR_MORE_DATA || len <= buf.size()) return;
    buf.resize(len);
  }
  // One name after the other, each ended by a null, the list by another.
  for (const char* p = buf.data(); *p; p += std::strlen(p) + 1) {
    if (!v.paths.empty()) v.paths += ", ";
    v.paths += p;
  }
}

void read_mounted(volume& v) {
  // Opened for reading, so that the question reaches the volume's file
  // system.
  handle h(::CreateFileA(device_of(v.name).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h.ok()) {
    v.e = last();
    return;
  }
  // A locked volume counts as not mounted; Windows lets its writes through.
  DWORD got = 0;
  v.mounted = ::DeviceIoControl(h.h, FSCTL_IS_VOLUME_MOUNTED, nullptr, 0, nullptr, 0, &got,
                                nullptr) != 0;
}

}  // namespace

bool whole_disk(const char* path, std::uint32_t& n) {
  if (!in_device_ns(path)) return false;
  const char* p = path + 4;
  for (const char* w = "physicaldrive"; *w; ++w, ++p) {
    const char c = *p >= 'A' && *p <= 'Z' ? static_cast<char>(*p - 'A' + 'a') : *p;
    if (c != *w) return false;
  }
  if (*p == '\0') return false;
  std::uint64_t v = 0;
  for (; *p; ++p) {
    if (*p < '0' || *p > '9') return false;
    v = v * 10 + static_cast<std::uint64_t>(*p - '0');
    if (v > UINT32_MAX) return false;
  }
  n = static_cast<std::uint32_t>(v);
  return true;
}

int disk_refusal(std::uint32_t n, const std::vector<volume>& vs, std::string& why) {
  for (std::size_t i = 0; i < vs.size(); ++i) {
    const volume& v = vs[i];
    if (!on_disk(v, n) || (!v.mounted && v.e == 0)) continue;
    const std::string which = v.paths.empty() ? v.name : v.paths + " (" + v.name + ")";
    if (v.e != 0)
      why = "cannot tell whether its volume " + which + " is mounted: " + err_text(v.e);
    else
      why = "its volume " + which + " is mounted, and Windows would refuse the writes into it";
    return static_cast<int>(i);
  }
  return -1;
}

err list_volumes(std::uint32_t n, std::vector<volume>& out) {
  out.clear();
  char name[MAX_PATH];
  HANDLE f = ::FindFirstVolumeA(name, sizeof name);
  if (f == INVALID_HANDLE_VALUE) return last();
  err e = 0;
  for (;;) {
    volume v;
    v.name = name;
    // No access asked: the open mounts nothing.
    handle h(::CreateFileA(device_of(v.name).c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE,
                           nullptr, OPEN_EXISTING, 0, nullptr));
    if (h.ok()) read_extents(h.h, v);
    if (on_disk(v, n)) {
      read_paths(v);
      // An offline volume (mountvol /p) is mounted by nothing, not even by
      // the asking.
      DWORD got = 0;
      if (!::DeviceIoControl(h.h, IOCTL_VOLUME_IS_OFFLINE, nullptr, 0, nullptr, 0, &got, nullptr))
        read_mounted(v);
    }
    out.push_back(std::move(v));
    if (!::FindNextVolumeA(f, name, sizeof name)) {
      if (::GetLastError() != ERROR_NO_MORE_FILES) e = last();
      break;
    }
  }
  ::FindVolumeClose(f);
  return e;
}

}  // namespace plat
