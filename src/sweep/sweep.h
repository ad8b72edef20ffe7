// The sweep itself: what it finds before it runs, and the runs.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
#include "sweep/hosts.h"
#include "sweep/opts.h"

namespace sweep {

struct setup {
  std::string ravelor, plomet;    // the programs, absolute
  std::vector<std::string> devs;  // the devices, made absolute
  std::string host;
  std::string work;               // the folder it is made in
  std::string dir;                // the sweep's own folder, made by prepare
  std::string gnuplot;            // what draws the charts, for --plot
  plat::out_file csv, json;       // on the lead host, what --csv and --json name
};

// Help, the version or the line that says what is wrong with the options
// (on the lead host); the exit status.
int answer(const parsed& o, const hosts& h);

// Finds the programs, makes the devices absolute, removes the folders that
// gone sweeps of the host left, makes and marks the sweep's folder and, on
// the lead host, opens the CSV and JSON files to append to (and writes the
// CSV header into an empty one). False with the
// line that says why, and nothing made.
bool prepare(const plan& p, const char* argv0, bool lead, setup& s, std::string& why);

// The line of a failed prepare; status 2. With several hosts each says
// its own, naming itself: what it lacks may be its own host's.
int refuse(const std::string& why, const hosts& h);

// Every count and repeat, the table row of each count after its runs,
// and the folders removed at the end. Status 0 if every run was good.
int run_all(const plan& p, const setup& s, hosts& h);

}  // namespace sweep
