// The files and folders the sweep makes and reads: its working folders,
// the programs in them, the paths it hands on, and the programs it finds
// on the PATH.
#pragma once

#include <string>
#include <vector>

namespace plat {

// `p` made absolute against the working folder. On Windows a drive letter
// alone ("D:", the raw volume) and names in the device namespace ("\\.\")
// stay as they are, and a path with a blank is given in its short form
// where the volume has one.
std::string absolute(const std::string& p);

// `name` in folder `dir`.
std::string join(const std::string& dir, const std::string& name);

// The folder of the running program, absolute; `argv0` is its argv[0].
std::string program_dir(const char* argv0);

// The system's folder for temporary files.
std::string temp_dir();

bool is_file(const std::string& p);
bool is_dir(const std::string& p);

// Makes folder `p`; false with `why` if it exists or cannot be made, and
// `exists` true in the first case.
bool make_dir(const std::string& p, bool& exists, std::string& why);

// Puts file `from` at `to` (which must not exist): a hard link where the
// file system allows, else a copy.
bool link_or_copy(const std::string& from, const std::string& to, std::string& why);

// The whole of file `p` in `text`; false if it cannot be opened (errno
// says why) or read.
bool read_file(const std::string& p, std::string& text);

// The first `name` (".exe" added on Windows) in the folders of PATH that
// can be run; "" if there is none.
std::string on_path(const std::string& name);

// The names in folder `p`, sorted; false if it cannot be read.
bool list_dir(const std::string& p, std::vector<std::string>& names);

// Removes file `p`, or folder `p` and all that is in it, never following a
// link out of it. False if anything is still there.
bool remove_file(const std::string& p);
bool remove_tree(const std::string& p);

}  // namespace plat
