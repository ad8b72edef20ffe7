// What the sweep finds and makes before its first run: the programs, the
// devices made absolute, its own folder, and on the lead host the files
// it appends to and what draws its charts.
#pragma once

#include <string>
#include <vector>

#include "platform/files.h"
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

// Finds the programs, makes the devices absolute, removes the folders that
// gone sweeps of the host left, makes and marks the sweep's folder and, on
// the lead host, opens the CSV and JSON files to append to (and writes the
// CSV header into an empty one). False with the
// line that says why, and nothing made.
bool prepare(const plan& p, const char* argv0, bool lead, setup& s, std::string& why);

}  // namespace sweep
