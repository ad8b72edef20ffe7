#include "sweep/prepare.h"

#include <string>
#include <utility>

#include "common/run.h"
#include "platform/about.h"
#include "platform/host.h"
#include "sweep/csv.h"
#include "sweep/expand.h"
#include "sweep/fit.h"
#include "sweep/gnuplot.h"
#include "sweep/matrix.h"
#include "sweep/workdir.h"

namespace sweep {

namespace {

// A program of the tool: beside the companion (a build, an unpacked zip),
// else in ../lib/ravelor (installed: the driver finds its worker only in
// its own folder, so the two sit together there); named beside if neither.
std::string tool(const std::string& here, const char* name) {
  const std::string beside = plat::join(here, name);
  if (plat::is_file(beside)) return beside;
  const std::string lib = plat::join(plat::join(plat::join(here, ".."), "lib"), "ravelor");
  const std::string installed = plat::join(lib, name);
  return plat::is_file(installed) ? installed : beside;
}

// Why the rows cannot go into CSV file `name`, or "": its header is not
// this version's, and rows of other columns under it would be read
// wrongly. A FIFO or a device is a stream, with no header of ours to read.
std::string csv_mismatch(const std::string& name) {
  const std::string head = csv_head();
  std::string text;
  // As much as this version's header and a carriage return: a file of any
  // size is told by its start.
  if (!plat::is_file(name) || !plat::read_start(name, head.size() + 1, text)) return "";
  std::string first = text.substr(0, text.find('\n'));
  if (!first.empty() && first.back() == '\r') first.pop_back();  // Windows' text mode
  if (first + "\n" == head) return "";
  return name + " has a header other than this version's (its rows have other columns): start a new CSV file";
}

}  // namespace

bool prepare(const plan& p, const char* argv0, bool lead, setup& s, std::string& why) {
  const std::string here = plat::program_dir(argv0);
  s.ravelor = p.ravelor.empty() ? tool(here, rav::driver_file) : plat::absolute(p.ravelor);
  s.plomet = p.plomet.empty() ? tool(here, rav::worker_file) : plat::absolute(p.plomet);
  if (!plat::is_file(s.ravelor)) {
    why = "no driver at " + s.ravelor + " (--ravelor names it)";
    return false;
  }
  if (!plat::is_file(s.plomet)) {
    why = "no worker at " + s.plomet + " (--plomet names it)";
    return false;
  }
  for (const std::string& d : p.devs) s.devs.push_back(plat::absolute(d));
  // A size that is not whole sectors would leave its cells buffered beside
  // the others' direct transfers: a matrix that compares unlike runs.
  if (p.matrix())
    for (const std::string& d : s.devs) {
      const plat::device_about a = plat::about_device(d);
      for (const std::uint32_t bs : p.sizes)
        if (a.is != plat::device_about::what::unknown && a.logical > 0 &&
            !whole_sectors(bs, static_cast<std::uint32_t>(a.logical), d, why))
          return false;
    }
  s.host = this_host();
  const std::string work = p.workdir.empty() ? plat::temp_dir() : plat::absolute(p.workdir);
  if (!plat::is_dir(work)) {
    why = "no folder " + work + " to run in (--workdir names one)";
    return false;
  }
  if (lead) {
    if (!p.plot.empty() && !(why = bad_prefix(p.plot)).empty()) return false;
    if (!p.plot.empty() && (s.gnuplot = find_gnuplot()).empty()) {
      why = no_gnuplot();
      return false;
    }
    // Found now, not after a sweep of hours whose charts would have nowhere to go.
    if (!p.plot.empty() && !plat::is_dir(plat::folder_of(p.plot))) {
      why = "--plot " + p.plot + ": no folder " + plat::folder_of(p.plot) + " for the charts' files";
      return false;
    }
    // The report's page is made new at the end: refused now where it could
    // not be.
    if (!p.html.empty() && !plat::is_dir(plat::folder_of(p.html))) {
      why = "--html " + p.html + ": no folder " + plat::folder_of(p.html) + " for the report";
      return false;
    }
    if (!p.html.empty() && plat::exists(p.html)) {
      why = "--html " + p.html + ": there is a file of that name already; the report is written only as a new file";
      return false;
    }
    // Each opened once, for the whole sweep; the CSV's header first if it
    // is empty, and rows only under this version's header: a CSV refused
    // leaves the JSON lines unmade.
    for (const auto& [name, out] : {std::pair{&p.csv, &s.csv}, std::pair{&p.json, &s.json}}) {
      if (name->empty()) continue;
      if (!out->open(*name, why) || (out == &s.csv && !out->begin(csv_head(), why))) {
        why = "cannot write to " + *name + ": " + why;
        return false;
      }
      if (out == &s.csv && !(why = csv_mismatch(*name)).empty()) return false;
    }
  }
  // Named for the host and process, so that sweeps side by side, or hosts
  // sharing the folder, never meet; a number after it if an old one of a
  // sweep that was killed is in the way. Kept records are the user's: that
  // folder is not marked for a later sweep to remove.
  remove_gone(work, s.host);
  s.work = work;
  const std::string base = folder_name(s.host, plat::self_id());
  for (int k = 1; k <= 100; ++k) {
    s.dir = plat::join(work, k == 1 ? base : base + "-" + std::to_string(k));
    bool exists = false;
    if (plat::make_dir(s.dir, exists, why)) {
      if (p.keep || claim(s.dir, s.host, why)) return true;
      plat::remove_tree(s.dir);
      why = "cannot mark the folder " + s.dir + " as this sweep's: " + why;
      return false;
    }
    if (!exists) {
      why = "cannot make a folder in " + work + ": " + why;
      return false;
    }
  }
  why = "cannot make a folder in " + work + ": " + why;
  return false;
}

}  // namespace sweep
