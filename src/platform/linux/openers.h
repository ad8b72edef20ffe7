// The processes /proc shows: who one is, whether it is a copy of this run,
// and which have a regular file open. Internal to the Linux guard.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/linux/procstat.h"

namespace plat {

// What a path leads to, from the attributes the system has at hand: a FUSE
// or network file system is not asked, so that one that hangs cannot hold
// the guard.
bool look(const std::string& path, struct statx& sx);

// Whether `path` leads to the regular file `st` is of: by device and inode,
// whatever the path's text.
bool leads_to(const std::string& path, const struct stat& st);

bool read_stat(const std::string& pid, proc_stat& out);

// "fuse2fs (pid 4711)".
std::string who(const std::string& pid);

// Whether the process `pid` runs this program (same), or surely another
// one (!same): a process on its way out, or another user's, tells neither.
bool program_is(const std::string& pid, bool same);

// A copy of this run: this program, started by the same parent. Its use
// of the file is the run's own.
bool sibling(const std::string& pid);

// A process other than this run's copies that has the file open.
struct opener {
  std::string pid;
  std::vector<std::string> fds;  // its descriptors on the file
};

// The processes that have the regular file `st` is of open, found through
// their descriptors in /proc (of the processes this one may see): among
// `pids`, or all of them.
std::vector<opener> openers_of(const struct stat& st, const std::vector<std::string>* pids);

// The processes that have /dev/fuse open: the programs that serve FUSE
// file systems, of every mount namespace. Looked for once, as every file
// to be written is asked of them.
const std::vector<std::string>& fuse_programs();

}  // namespace plat
