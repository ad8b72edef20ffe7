// The files and folders the sweep makes and reads: its working folders,
// the programs in them, the paths it hands on, and the programs it finds
// on the PATH.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {

// `p` made absolute against the working folder. On Windows a drive letter
// alone ("D:", the raw volume) and names in the device namespace ("\\.\")
// stay as they are, and a path with a blank is given in its short form
// where the volume has one.
std::string absolute(const std::string& p);

// `name` in folder `dir`.
std::string join(const std::string& dir, const std::string& name);

// The folder `p` is in (absolute, `p` made so first): where a file of
// that name would be made.
std::string folder_of(const std::string& p);

// The folder of the running program, absolute; `argv0` is its argv[0].
std::string program_dir(const char* argv0);

// The system's folder for temporary files.
std::string temp_dir();

bool is_file(const std::string& p);
bool is_dir(const std::string& p);
// Whether anything is named `p`: a file, a folder, a link (even one that
// leads nowhere), a device.
bool exists(const std::string& p);

// Makes folder `p`; false with `why` if it exists or cannot be made, and
// `exists` true in the first case.
bool make_dir(const std::string& p, bool& exists, std::string& why);

// Puts file `from` at `to` (which must not exist): a hard link where the
// file system allows, else a copy.
bool link_or_copy(const std::string& from, const std::string& to, std::string& why);

// Makes file `p`, which must not exist (nor a link by its name), holding
// `text`; false with `why` if it cannot, and nothing left of it.
bool write_new(const std::string& p, const std::string& text, std::string& why);

// Whether `p` is a folder itself, not a link to one, and on POSIX this
// user's own.
bool own_dir(const std::string& p);

// The whole of file `p` in `text`; false if it cannot be opened (errno
// says why) or read.
bool read_file(const std::string& p, std::string& text);
// The first `max` bytes of file `p` (all of a shorter one) in `text`;
// false as read_file.
bool read_start(const std::string& p, std::size_t max, std::string& text);

// Reads file `p` a piece at a time, handing each to `each`, which returns
// false to stop there. False where `p` cannot be read, with `why` the
// error, or where it is no regular file, with `kind` saying what it is ("a
// FIFO", "a folder", "a character device", ...): such input may never end
// or never come, and is neither opened nor read.
bool read_regular(const std::string& p, const std::function<bool(std::string_view)>& each, std::string& kind,
                  std::string& why);

// A new file of our own in folder `dir`, holding `text`, under a name that
// begins with `stem` and is hard to guess; made exclusively, never over
// what is there (a link, a file); its path in `path`. False with `why`,
// leaving nothing.
bool write_temp(const std::string& dir, const std::string& stem, const std::string& text,
               std::string& path, std::string& why);

// The first `name` (".exe" added on Windows) in the folders of PATH that
// can be run; "" if there is none.
std::string on_path(const std::string& name);

// The names in folder `p`, sorted; false if it cannot be read.
bool list_dir(const std::string& p, std::vector<std::string>& names);

// Removes file `p`, or folder `p` and all that is in it, never following a
// link out of it. False if anything is still there.
bool remove_file(const std::string& p);
bool remove_tree(const std::string& p);

// A file the sweep appends its rows to, given by the user: opened once,
// for the whole sweep (a FIFO's reader sees one stream), and never
// inherited by the programs the sweep runs. Each write holds an exclusive
// lock on the file meanwhile (flock; LockFileEx on Windows, where only a
// file on disk can be locked), so that sweeps appending to one file
// together write one header and whole rows.
class out_file {
 public:
  out_file() = default;
  ~out_file();
  out_file(const out_file&) = delete;
  out_file& operator=(const out_file&) = delete;

  // Opens `p` for appending, made if it is not there; false with `why`.
  bool open(const std::string& p, std::string& why);
  bool is_open() const { return fd_ >= 0; }
  // Writes `text` at the end of the file, whole.
  bool append(const std::string& text, std::string& why) const { return write(text, false, why); }
  // The same if the file is empty at that moment, else nothing: a header.
  bool begin(const std::string& text, std::string& why) const { return write(text, true, why); }

 private:
  bool write(const std::string& text, bool if_empty, std::string& why) const;
  int fd_ = -1;  // a descriptor of the C library on every platform
};

}  // namespace plat
