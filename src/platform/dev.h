// Block devices and files for the worker: opening them for direct
// (unbuffered) transfers, their size, positioned transfers and aligned
// buffers. Laying out new files is in layout.h, the guard that refuses
// writes to a device in use in guard.h.
//
// Every function reports failure by a system error number (`err`: errno on
// POSIX, GetLastError() on Windows); err_text() gives its text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace plat {

using err = int;

// The system's text for an error number.
std::string err_text(err e);

// What a path names.
enum class kind {
  missing,
  file,   // a regular file
  block,  // a block device (a raw volume or disk on Windows)
  other,  // a directory, a character device, ...
};

// Looks at `path`; on failure other than "not there" returns kind::other
// with `e` set.
kind probe(const char* path, err& e);

// An open device or file, closed when it goes.
// Closes a handle that `dev` owns: close() or CloseHandle().
void close_native(std::intptr_t h);

class dev {
 public:
  dev() = default;
  // `raw`: a whole disk or volume rather than a file, which Windows cannot
  // tell apart by the handle alone.
  explicit dev(std::intptr_t h, bool raw = false) : h_(h), raw_(raw) {}
  dev(dev&& o) noexcept : h_(o.h_), raw_(o.raw_) { o.h_ = -1; }
  dev& operator=(dev&& o) noexcept {
    if (this != &o) {
      if (h_ != -1) close_native(h_);
      h_ = o.h_;
      raw_ = o.raw_;
      o.h_ = -1;
    }
    return *this;
  }
  dev(const dev&) = delete;
  dev& operator=(const dev&) = delete;
  ~dev() {
    if (h_ != -1) close_native(h_);
  }

  bool is_open() const { return h_ != -1; }
  std::intptr_t native() const { return h_; }  // fd, or HANDLE
  bool raw() const { return raw_; }

 private:
  std::intptr_t h_ = -1;
  bool raw_ = false;
};

enum class open_status {
  ok,
  no_direct,  // the file system refuses direct transfers for this file
  failed,
};

// Opens an existing device or file for reading, or for reading and
// writing; with `direct`, transfers bypass the system's cache.
open_status open_dev(const char* path, bool write, bool direct, dev& out, err& e);

struct dev_info {
  kind k = kind::other;
  std::uint64_t size = 0;  // bytes: a device's capacity, a file's length
  // Direct transfers need offsets and lengths that are multiples of this:
  // the logical block size of a device, what the file system asks for a
  // file. 0: the file system offers no direct transfers for this file.
  std::uint32_t align = 0;
};

err query(const dev& d, dev_info& out);

// One positioned transfer of up to `len` bytes at byte offset `off`;
// returns the bytes moved (fewer than `len` for a short transfer, 0 at the
// end of the device), or -1 with `e` set. The file position is not used.
std::int64_t read_at(const dev& d, void* buf, std::size_t len, std::uint64_t off, err& e);
std::int64_t write_at(const dev& d, const void* buf, std::size_t len, std::uint64_t off,
                      err& e);

// Flushes what was written to stable storage.
err sync(const dev& d);

// A zeroed buffer aligned for direct transfers, freed when it goes.
class buffer {
 public:
  buffer() = default;
  buffer(buffer&& o) noexcept : p_(o.p_), size_(o.size_) { o.p_ = nullptr; o.size_ = 0; }
  buffer& operator=(buffer&& o) noexcept;
  buffer(const buffer&) = delete;
  buffer& operator=(const buffer&) = delete;
  ~buffer();

  std::byte* data() const { return p_; }
  std::size_t size() const { return size_; }

 private:
  friend err alloc(std::size_t size, std::size_t align, buffer& out);
  std::byte* p_ = nullptr;
  std::size_t size_ = 0;
};

// `align` is a power of two.
err alloc(std::size_t size, std::size_t align, buffer& out);

}  // namespace plat
