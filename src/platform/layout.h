// Laying out a new file for the worker: where one may be made, the turn
// that lets one copy lay it out while the others wait, a file with no name
// (or a short temporary one) that gets its final name only once it is
// whole and on stable storage, and the room on its file system. A copy's
// record is made the same way, without the turn.
//
// Errors are system error numbers as in dev.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dev.h"

namespace plat {

// True if `path` lies in the system's device namespace, where nothing may
// ever be created: on Linux a folder on the file system of /dev (however
// it is reached, a bind mount included) or on any devtmpfs, though not
// /dev/shm or others mounted below /dev; on Windows \\.\ names, and drive
// letters such as "D:", which name raw volumes.
bool device_path(const char* path);

// The turn to lay out files at `path`: held, every other process asking
// for it waits. On Linux it is the folder's (a flock, which works alike on
// local file systems, tmpfs and FUSE), on Windows the full path's (a named
// mutex). Given back when it goes.
class layout_turn {
 public:
  layout_turn() = default;
  layout_turn(const layout_turn&) = delete;
  layout_turn& operator=(const layout_turn&) = delete;
  ~layout_turn();

 private:
  friend err take_turn(const char* path, layout_turn& out);
  std::intptr_t h_ = -1;
};

// Waits for the turn to lay out `path`.
err take_turn(const char* path, layout_turn& out);

// A file being laid out for `path`: unnamed where the file system allows
// (Linux O_TMPFILE), else under a short temporary name in the same folder
// that is not made from the final name, so any legal final name works. It
// goes away when the process ends, however it ends, except a named
// temporary on Linux after SIGKILL (the next layout in the folder removes
// it). Removed when it goes unless it was published.
class new_file {
 public:
  new_file() = default;
  new_file(const new_file&) = delete;
  new_file& operator=(const new_file&) = delete;
  ~new_file() { discard(); }

  const dev& d() const { return d_; }
  // Removes it now (before the process exits, which skips destructors).
  void discard();

 private:
  friend err make_new(const char* path, new_file& out);
  friend err make_own(const char* path, const std::string& tmp, new_file& out);
  friend err reserve(new_file& f, std::uint64_t size, bool& reserved);
  friend err cut(new_file& f, std::uint64_t size);
  friend err name_new(new_file& f, const char* path, bool& exists);
  dev d_;
  std::string tmp_;        // the temporary name; "" for none
  bool on_stop_ = false;   // tmp_ is the name remove_on_stop() holds
};

// Makes the file that is to become `path`, with the turn to lay it out
// held. A temporary name is made afresh (what a dead layout left under it
// is removed first) and removed on a stop.
err make_new(const char* path, new_file& out);

// Makes a file of the caller's own that is to become `path`, with no turn:
// unnamed where the file system allows, else at `tmp`, a name in the same
// folder that no other process uses. Whatever is found at `tmp` was left
// by a dead process of the same id, or planted, and is removed (a link
// itself, never what it leads to). EEXIST if something is at `path`
// already, as the file could then never be named. Not removed on a stop:
// on Windows the system removes it when the process ends, however it
// ends, until it is named.
err make_own(const char* path, const std::string& tmp, new_file& out);

// Allocates `size` bytes for the file, so that layouts running at once
// cannot both count on the same free room; on failure none is kept.
// `reserved` false: the file system cannot allocate ahead (FUSE, FAT) and
// nothing was done.
err reserve(new_file& f, std::uint64_t size, bool& reserved);

// The error of an allocation or a write that did not fit.
bool is_full(err e);

// Sets the file's length to `size`, giving back the room past it.
err cut(new_file& f, std::uint64_t size);

// Gives the file its final name, never over an existing file: `exists`
// if something took the name first (the file is then discarded). Where
// the file system has neither a rename that refuses to replace nor links
// (FAT through FUSE), the name is first claimed by an exclusive create,
// which no other program's create can race, and the file renamed over
// the claim unless another program wrote in it or replaced it meanwhile.
err name_new(new_file& f, const char* path, bool& exists);

// name_new(), and the folder flushed so that the name is on stable
// storage too.
err publish(new_file& f, const char* path, bool& exists);

// Waits until no other process holds the exclusive lock of the file;
// `waited` says whether it had to.
err wait_unlocked(const dev& d, bool& waited);

// Room on the file system that holds (or would hold) `path`, in bytes.
err room(const char* path, std::uint64_t& avail, std::uint64_t& total);

}  // namespace plat
