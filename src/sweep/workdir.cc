/*
 * Names, marks and removes the folders sweeps work in. claim writes a mark naming the host and
 * process; remove_gone later reads such marks and removes a folder only once removable agrees that
 * its owner is gone. clear_run and tidy clean up the sweep's own folder, sparing the records if
 * asked. marked and remove_theirs carry a folder's path and mark as one text, so that the folder
 * can be removed by a process other than its owner.
 */
#include "sweep/workdir.h"

#include <sstream>
#include <vector>

#include "platform/files.h"
#include "record/record.h"
#include "sweep/say.h"

namespace sweep {

namespace {

constexpr const char* first_line = "ravelor-sweep folder";

bool digits(const std::string& s) {
  // Eighteen digits at most always fit in 64 bits, signed or not, so the conversions in read_mark
  // cannot throw for range.
  return !s.empty() && s.size() <= 18 && s.find_first_not_of("0123456789") == std::string::npos;
}

}  // namespace

std::string folder_name(const std::string& host, std::int64_t pid) {
  // As the copies' records are named: the host's name made fit for a file.
  const std::string rec = rec::file_name(host, pid);
  return "ravelor-sweep-" + rec.substr(0, rec.size() - 5);  // less ".json"
}

std::string mark_text(const owner& o) {
  return std::string(first_line) + "\nhost " + o.host + "\nspace " + o.proc.space + "\npid " +
         std::to_string(o.proc.pid) + "\nstart " + std::to_string(o.proc.start) + "\n";
}

bool read_mark(const std::string& text, owner& o) {
  std::istringstream in(text);
  std::string line;
  const char* keys[] = {"host ", "space ", "pid ", "start "};
  std::string v[4];
  if (!std::getline(in, line) || line != first_line) return false;
  for (int i = 0; i < 4; ++i) {
    const std::string k = keys[i];
    // Reaching the end of the text here means the line lacks its newline. A mark cut short is thus
    // refused: "start 12" left of "start 1234" would otherwise pass as another process.
    if (!std::getline(in, line) || in.eof() || line.compare(0, k.size(), k) != 0) return false;
    v[i] = line.substr(k.size());
  }
  // Nothing after, every line whole.
  if (in.peek() != std::char_traits<char>::eof() || v[0].empty() || v[1].empty() || !digits(v[2]) ||
      !digits(v[3]))
    return false;
  // The owner is written only once the whole text has passed; a pid of 0 is still refused after
  // that.
  o.host = v[0];
  o.proc.space = v[1];
  o.proc.pid = std::stoll(v[2]);
  o.proc.start = std::stoull(v[3]);
  return o.proc.pid > 0;
}

bool removable(const std::string& name, const owner& o, const std::string& host,
               const std::string& space, plat::life l) {
  const std::string base = folder_name(o.host, o.proc.pid);
  // With a base ending in "-12", the endings "-12" and "-12-2" match, but "-12-" and "-12-old" do
  // not. A folder renamed since it was marked is therefore left alone.
  const bool named = name == base || (name.compare(0, base.size() + 1, base + "-") == 0 &&
                                      digits(name.substr(base.size() + 1)));
  // Only a process known to be gone counts; an unknown state keeps the folder.
  return named && o.host == host && o.proc.space == space && l == plat::life::gone;
}

bool claim(const std::string& dir, const std::string& host, std::string& why) {
  owner o{host, {}};
  if (!plat::self_mark(o.proc)) {
    why = "this process cannot be told apart from a later one";
    return false;
  }
  return plat::write_new(plat::join(dir, mark_file), mark_text(o), why);
}

void remove_gone(const std::string& work, const std::string& host) {
  plat::proc_mark self;
  std::vector<std::string> names;
  if (!plat::self_mark(self) || !plat::list_dir(work, names)) return;
  for (const std::string& n : names) {
    const std::string dir = plat::join(work, n);
    std::string text;
    owner o;
    // The prefix is 14 characters long. Anything without the name, the own_dir check or a whole
    // mark is passed over, whatever it holds.
    if (n.compare(0, 14, "ravelor-sweep-") != 0 || !plat::own_dir(dir) ||
        !plat::read_file(plat::join(dir, mark_file), text) || !read_mark(text, o))
      continue;
    // Asked only of a process of this host and space, where its id means
    // the same.
    const plat::life l = o.host == host && o.proc.space == self.space ? plat::check(o.proc)
                                                                       : plat::life::unknown;
    if (!removable(n, o, host, self.space, l)) continue;
    // The mark last, so that what could not be removed (on Windows a
    // program another sweep runs, the same file) is tried again later.
    std::vector<std::string> in;
    // A failed listing counts as something left, so the folder and its mark stay.
    bool all = plat::list_dir(dir, in);
    for (const std::string& e : in)
      if (e != mark_file) all = plat::remove_tree(plat::join(dir, e)) && all;
    // Reached with the mark still in place; it goes together with the folder.
    if (all) plat::remove_tree(dir);
  }
}

bool clear_run(const std::string& dir, bool keep) {
  if (!keep) return plat::remove_tree(dir);
  std::vector<std::string> names;
  plat::list_dir(dir, names);
  bool ok = true;
  // The removal stands before `&& ok`, so one failure does not stop the others from being tried.
  for (const std::string& n : names)
    if (n != "records") ok = plat::remove_tree(plat::join(dir, n)) && ok;
  return ok;
}

bool tidy(const std::string& dir, bool keep) {
  if (!keep) return plat::remove_tree(dir);
  bool ok = true;
  std::vector<std::string> runs;
  plat::list_dir(dir, runs);
  for (const std::string& r : runs) ok = clear_run(plat::join(dir, r), true) && ok;
  return ok;
}

void finish(const std::string& dir, bool keep) {
  const bool ok = tidy(dir, keep);
  if (keep) say("records kept in " + dir);
  if (!ok) say("could not remove all of " + dir);
}

std::string marked(const std::string& dir, bool keep) {
  std::string mark;
  // An empty text has no newline, and remove_theirs does nothing with it.
  if (keep || !plat::read_file(plat::join(dir, mark_file), mark)) return "";
  return dir + "\n" + mark;
}

void remove_theirs(const std::string& theirs) {
  // The path ends at the first newline; the mark after it has several of its own.
  const std::size_t nl = theirs.find('\n');
  if (nl == std::string::npos) return;
  const std::string dir = theirs.substr(0, nl);
  std::string mark;
  // The mark is read afresh and must match in full, so a folder since taken by another sweep under
  // the same path is not removed.
  if (plat::read_file(plat::join(dir, mark_file), mark) && mark == theirs.substr(nl + 1)) plat::remove_tree(dir);
}

}  // namespace sweep
