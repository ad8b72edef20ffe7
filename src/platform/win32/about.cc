// The system from its version and registry, a device by the storage
// properties Windows gives a handle opened with no access to its data: a
// raw volume or disk (\\.\D:, D:, \\.\PhysicalDrive1) itself, a file by its
// volume. Windows tells no scheduler nor queue depth.
#include "platform/about.h"

#include <windows.h>
#include <winioctl.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/win32/native.h"

namespace plat {

namespace {

std::string trimmed(const std::string& s) {
  const std::size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// One storage property of the device behind `h` into `out`, which holds
// its descriptor; false if the device does not tell it.
bool property(HANDLE h, STORAGE_PROPERTY_ID id, void* out, DWORD size) {
  STORAGE_PROPERTY_QUERY q{};
  q.PropertyId = id;
  q.QueryType = PropertyStandardQuery;
  DWORD got = 0;
  return ::DeviceIoControl(h, IOCTL_STORAGE_QUERY_PROPERTY, &q, sizeof q, out, size, &got, nullptr) && got > 0;
}

void from_device(const std::string& name, device_about& d, bool sized) {
  // No access asked: this reads nothing of the device and mounts nothing.
  const handle h(::CreateFileA(name.c_str(), 0, share_all, nullptr, OPEN_EXISTING, 0, nullptr));
  if (!h.ok()) return;
  DWORD got = 0;
  if (sized) {
    PARTITION_INFORMATION_EX part{};
    DISK_GEOMETRY_EX geo{};
    if (::DeviceIoControl(h.h, IOCTL_DISK_GET_PARTITION_INFO_EX, nullptr, 0, &part, sizeof part, &got, nullptr))
      d.size = part.PartitionLength.QuadPart;
    else if (::DeviceIoControl(h.h, IOCTL_DISK_GET_DRIVE_GEOMETRY_EX, nullptr, 0, &geo, sizeof geo, &got, nullptr))
      d.size = geo.DiskSize.QuadPart;
  }
  STORAGE_ACCESS_ALIGNMENT_DESCRIPTOR align{};
  if (property(h.h, StorageAccessAlignmentProperty, &align, sizeof align)) {
    d.logical = align.BytesPerLogicalSector;
    d.physical = align.BytesPerPhysicalSector;
  }
  DEVICE_SEEK_PENALTY_DESCRIPTOR seek{};
  if (property(h.h, StorageDeviceSeekPenaltyProperty, &seek, sizeof seek)) d.rotates = seek.IncursSeekPenalty ? 1 : 0;
  // A storage property, asked with no access; the disk's own cache
  // ioctl would need a handle that may read.
  STORAGE_WRITE_CACHE_PROPERTY cache{};
  if (property(h.h, StorageDeviceWriteCacheProperty, &cache, sizeof cache))
    d.write_back = cache.WriteCacheEnabled == WriteCacheEnabled ? 1 : cache.WriteCacheEnabled == WriteCacheDisabled ? 0 : -1;
  std::vector<char> buf(4096);
  if (property(h.h, StorageDeviceProperty, buf.data(), static_cast<DWORD>(buf.size()))) {
    const auto* desc = reinterpret_cast<const STORAGE_DEVICE_DESCRIPTOR*>(buf.data());
    const DWORD at = desc->ProductIdOffset;
    if (at > 0 && at < buf.size())
      d.model = trimmed(std::string(buf.data() + at, strnlen(buf.data() + at, buf.size() - at)));
  }
}

const char* arch() {
  SYSTEM_INFO si{};
  ::GetNativeSystemInfo(&si);
  switch (si.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return " x86_64";
    case PROCESSOR_ARCHITECTURE_INTEL: return " x86";
    case PROCESSOR_ARCHITECTURE_ARM64: return " arm64";
    default: return "";
  }
}

}  // namespace

system_about about_system() {
  system_about s;
  // The version as it is: GetVersionEx tells a program without a manifest
  // that of Windows 8.
  using version_fn = LONG(WINAPI*)(OSVERSIONINFOW*);
  const auto rtl = reinterpret_cast<version_fn>(
      reinterpret_cast<void (*)()>(::GetProcAddress(::GetModuleHandleA("ntdll.dll"), "RtlGetVersion")));
  OSVERSIONINFOW v{};
  v.dwOSVersionInfoSize = sizeof v;
  if (rtl && rtl(&v) == 0)
    s.os = "Windows " + std::to_string(v.dwMajorVersion) + "." + std::to_string(v.dwMinorVersion) + "." +
           std::to_string(v.dwBuildNumber) + arch();
  HKEY key;
  if (::RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DESCRIPTION\\System\\CentralProcessor\\0", 0, KEY_READ, &key) ==
      ERROR_SUCCESS) {
    char name[256] = {};
    DWORD size = sizeof name - 1, type = 0;
    if (::RegQueryValueExA(key, "ProcessorNameString", nullptr, &type, reinterpret_cast<BYTE*>(name), &size) ==
            ERROR_SUCCESS &&
        type == REG_SZ)
      s.cpu = trimmed(std::string(name, strnlen(name, size)));
    ::RegCloseKey(key);
  }
  SYSTEM_INFO si{};
  ::GetSystemInfo(&si);
  s.cpus = static_cast<int>(si.dwNumberOfProcessors);
  return s;
}

device_about about_device(const std::string& path) {
  device_about d;
  const char* p = path.c_str();
  if (drive_letter(p) || in_device_ns(p)) {
    d.is = device_about::what::block;
    d.device = drive_letter(p) ? path : path.substr(4);
    from_device(drive_letter(p) ? "\\\\.\\" + path : path, d, true);
    return d;
  }
  WIN32_FILE_ATTRIBUTE_DATA a{};
  if (!::GetFileAttributesExA(p, GetFileExInfoStandard, &a) ||
      (a.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)))
    return d;
  d.is = device_about::what::file;
  d.size = static_cast<std::int64_t>((std::uint64_t{a.nFileSizeHigh} << 32) | a.nFileSizeLow);
  // The volume of a drive letter holds it: "C:\" is the device \\.\C:.
  char full[MAX_PATH * 2], root[MAX_PATH * 2];
  const DWORD n = ::GetFullPathNameA(p, sizeof full, full, nullptr);
  if (n == 0 || n >= sizeof full || !::GetVolumePathNameA(full, root, sizeof root)) return d;
  const std::string r = root;
  if (r.size() == 3 && drive_letter(r.substr(0, 2).c_str()) && sep(r[2])) {
    d.device = r.substr(0, 2);
    from_device("\\\\.\\" + d.device, d, false);
  }
  return d;
}

}  // namespace plat
