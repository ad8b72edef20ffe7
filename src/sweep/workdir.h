// The sweep's own folder in the working folder, and the folders of sweeps
// that are gone. A sweep marks its folder with a file that names its host
// and its process, so that a later sweep on the host can tell the folder
// of one that was killed, which could not remove it, from anything else
// there, and remove it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/alive.h"

namespace sweep {

// The mark's file in the folder.
inline constexpr const char* mark_file = "owner";

struct owner {
  std::string host;      // the host's name as the sweep tells it
  plat::proc_mark proc;  // the sweep's process
};

// The folder's name for a sweep of `host` and process `pid`; a number
// follows it ("-2") where an old one is in the way.
std::string folder_name(const std::string& host, std::int64_t pid);

// The mark's text, and the owner it names; false if `text` is not
// exactly such a text.
std::string mark_text(const owner& o);
bool read_mark(const std::string& text, owner& o);

// Whether folder `name`, marked by `o`, is to be removed by a sweep of
// `host` whose process is of `space`: one named for its owner, of this
// host and space, whose process (in state `l`) is gone.
bool removable(const std::string& name, const owner& o, const std::string& host,
               const std::string& space, plat::life l);

// Marks the sweep's new folder `dir` as its own, of `host`; false with
// `why` if it cannot.
bool claim(const std::string& dir, const std::string& host, std::string& why);

// Removes from folder `work` the folders of gone sweeps of `host`.
void remove_gone(const std::string& work, const std::string& host);

// Removes a run's folder `dir`, or with `keep` all of it but its records;
// false if something is left.
bool clear_run(const std::string& dir, bool keep);

// Removes the sweep's folder `dir`, or with `keep` all of it but the
// records; false if something is left.
bool tidy(const std::string& dir, bool keep);

// The same at the end, saying what it kept or left; what a run could not
// remove at once (a program's file still held) has a second chance here.
void finish(const std::string& dir, bool keep);

// The sweep's folder `dir` and, on the next line, its mark, for the lead
// host to remove it should this host hang; "" where it is not marked
// (records kept are the user's).
std::string marked(const std::string& dir, bool keep);

// Removes the folder of another host's sweep that `theirs` names, if it is
// there, marked as that sweep's own.
void remove_theirs(const std::string& theirs);

}  // namespace sweep
