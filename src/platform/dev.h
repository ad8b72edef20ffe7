// Block devices and files for the worker: opening them for direct
// (unbuffered) transfers, their size, positioned transfers and aligned
// buffers. Laying out new files is in layout.h, the guard that refuses
// writes to a device in use in guard.h.
//
// Every function reports failure by a system error number (error.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/error.h"

namespace plat {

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

// An open device or file, closed when it goes. What it holds (a descriptor,
// or a handle and what Windows cannot tell from it) is the platform's own,
// defined in its files alone.
class dev {
 public:
  struct native;

  dev();
  explicit dev(std::unique_ptr<native> n);
  dev(dev&& o) noexcept;
  dev& operator=(dev&& o) noexcept;
  dev(const dev&) = delete;
  dev& operator=(const dev&) = delete;
  ~dev();

  bool is_open() const { return n_ != nullptr; }
  const native& get() const { return *n_; }

 private:
  std::unique_ptr<native> n_;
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
