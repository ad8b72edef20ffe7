// What of a file is written, on Windows: the allocated ranges of a sparse
// file (FSCTL_QUERY_ALLOCATED_RANGES) up to its valid data length (the end
// of its first region of valid data, FSCTL_QUERY_FILE_REGIONS, Windows 10
// and later), past which NTFS reads zeros without asking the device.
// Where the ranges cannot be asked for (Wine, FAT), the file's allocation
// in all (FILE_STANDARD_INFO) bounds what of the range is a hole.
#include "platform/written.h"
#include "platform/win32/native.h"

#include <windows.h>
#include <winioctl.h>

#include <cstddef>

namespace plat {

namespace {

// Not in mingw-w64's headers.
constexpr DWORD query_file_regions = CTL_CODE(FILE_DEVICE_FILE_SYSTEM, 161, METHOD_BUFFERED,
                                              FILE_ANY_ACCESS);
constexpr DWORD valid_cached_data = 0x1;  // FILE_REGION_USAGE_VALID_CACHED_DATA

struct region_input {
  LONGLONG off;
  LONGLONG len;
  DWORD usage;
};
struct region_info {
  LONGLONG off;
  LONGLONG len;
  DWORD usage;
  DWORD reserved;
};
struct region_output {
  DWORD flags;
  DWORD total;
  DWORD count;
  DWORD reserved;
  region_info r[1];
};
static_assert(sizeof(region_input) == 24 && sizeof(region_info) == 24 &&
                  sizeof(region_output) == 40,
              "the layout Windows gives");

// What a file system says when it has no answer to the question.
bool not_asked(err e) {
  return e == ERROR_INVALID_FUNCTION || e == ERROR_NOT_SUPPORTED ||
         e == ERROR_INVALID_PARAMETER;
}

// The valid data length, or `size` where the system does not tell.
err valid_length(HANDLE h, std::uint64_t size, std::uint64_t& out) {
  out = size;
  region_input in{0, static_cast<LONGLONG>(size), valid_cached_data};
  region_output r{};
  DWORD got = 0;
  if (!::DeviceIoControl(h, query_file_regions, &in, sizeof in, &r, sizeof r, &got, nullptr)) {
    const err e = last();
    // One region is all it is asked for; more data is more regions.
    if (e != ERROR_MORE_DATA) return not_asked(e) ? 0 : e;
  }
  if (got < offsetof(region_output, r)) return 0;
  out = r.count > 0 && r.r[0].off == 0 ? static_cast<std::uint64_t>(r.r[0].len) : 0;
  return 0;
}

// The allocated ranges into `g`, batch by batch; `asked` false where the
// file system cannot say.
err allocated(HANDLE h, std::uint64_t begin, std::uint64_t end, gaps& g, bool& asked) {
  asked = true;
  FILE_ALLOCATED_RANGE_BUFFER out[128];
  for (std::uint64_t at = begin; at < end && !g.done();) {
    FILE_ALLOCATED_RANGE_BUFFER in{};
    in.FileOffset.QuadPart = static_cast<LONGLONG>(at);
    in.Length.QuadPart = static_cast<LONGLONG>(end - at);
    DWORD got = 0;
    bool more = false;
    if (!::DeviceIoControl(h, FSCTL_QUERY_ALLOCATED_RANGES, &in, sizeof in, out, sizeof out,
                           &got, nullptr)) {
      const err e = last();
      if (e == ERROR_MORE_DATA) {
        more = true;
      } else if (at == begin && not_asked(e)) {
        asked = false;
        return 0;
      } else {
        return e;
      }
    }
    const DWORD n = got / sizeof out[0];
    if (n == 0) break;
    for (DWORD i = 0; i < n; ++i)
      g.add({static_cast<std::uint64_t>(out[i].FileOffset.QuadPart),
             static_cast<std::uint64_t>(out[i].Length.QuadPart)});
    const std::uint64_t stop = static_cast<std::uint64_t>(out[n - 1].FileOffset.QuadPart) +
                               static_cast<std::uint64_t>(out[n - 1].Length.QuadPart);
    if (!more || stop <= at) break;
    at = stop;
  }
  return 0;
}

}  // namespace

err unwritten(const dev& d, std::uint64_t begin, std::uint64_t end, unwritten_count& out) {
  out = {};
  const HANDLE h = hnd(d);
  FILE_STANDARD_INFO st{};
  if (!::GetFileInformationByHandleEx(h, FileStandardInfo, &st, sizeof st)) return last();
  const auto size = static_cast<std::uint64_t>(st.EndOfFile.QuadPart);
  std::uint64_t valid = size;
  if (const err e = valid_length(h, size, valid); e != 0) return e;
  // Past the valid data length nothing is written; before it, what is
  // allocated.
  const std::uint64_t cut = valid < begin ? begin : valid < end ? valid : end;
  gaps g(begin, cut);
  bool asked = false;
  if (const err e = allocated(h, begin, cut, g, asked); e != 0) return e;
  if (asked) {
    out.bytes = g.total() + (end - cut);
    return 0;
  }
  // A compressed file takes less room than it holds.
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(h, &info)) return last();
  std::uint64_t holes = 0;
  if (!(info.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED))
    holes = unallocated_at_least(size, static_cast<std::uint64_t>(st.AllocationSize.QuadPart),
                                 begin, cut);
  out.bytes = holes + (end - cut);
  out.at_least = holes > 0;
  return 0;
}

}  // namespace plat
