/*
 * Turns files of sweep rows into one new HTML page, checking the arguments and the output path
 * before it reads any input. Each file's rows stream into a report_maker, which yields that file's
 * view; with several files the rows are also kept, slimmed, for compare(). The page is written
 * last, so a file that cannot be read or parsed ends the command with nothing written.
 */
#include "sweep/report_command.h"

#include <utility>

#include "platform/files.h"
#include "sweep/compare.h"
#include "sweep/hosts.h"
#include "sweep/input.h"
#include "sweep/report.h"
#include "sweep/say.h"

namespace sweep {

int report_command(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string out;
  bool bad = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A second output option fails the `out.empty()` test, falls through to the last branch and
    // counts as bad, as does a final `-o` with no value.
    if ((a == "-o" || a == "--output") && i + 1 < args.size() && out.empty()) {
      out = args[++i];
    } else if (a.rfind("--output=", 0) == 0 && out.empty()) {
      out = a.substr(9);
    } else if (!a.empty() && a[0] != '-') {
      files.push_back(a);
    } else {
      bad = true;
    }
  }
  if (bad || files.empty() || out.empty()) {
    say("usage: " + std::string(program()) + " report [LABEL=]FILE... -o REPORT.html");
    return 2;
  }
  if (!plat::is_dir(plat::folder_of(out))) {
    say("-o " + out + ": no folder " + plat::folder_of(out) + " for the report");
    return 2;
  }
  if (plat::exists(out)) {
    say("-o " + out + ": there is a file of that name already; the report is written only as a new file");
    return 2;
  }
  std::vector<sweep_view> views;
  std::vector<labelled> sides;
  for (const std::string& f : files) {
    std::string label, file, text, why;
    label_and_file(f, label, file);
    if (!read_input(file, longest_line, text, why, "report")) {
      say(why);
      return 2;
    }
    report_maker m(label);
    labelled side{label, {}};
    const bool several = files.size() > 1;
    const auto each = [&](const row& r) {
      m.add(r);
      if (!several) return;
      // What a comparison reads of a row: its slots' latencies are the
      // page's alone, and the most of a long run's line.
      side.rows.push_back(r);
      // The maker was given the whole row above; only this copy is cut. clear() alone would keep
      // the vector's memory for every row held.
      side.rows.back().line.each.clear();
      side.rows.back().line.each.shrink_to_fit();
    };
    if (!read_rows(text, each, why)) {
      say(file + ": " + why);
      return 2;
    }
    views.push_back(m.made());
    if (several) sides.push_back(std::move(side));
  }
  const comparison c = sides.size() > 1 ? compare(sides) : comparison{};
  std::string why;
  if (!plat::write_new(out, report_page(views, sides.size() > 1 ? &c : nullptr), why)) {
    say("cannot write the report " + out + ": " + why);
    return 1;
  }
  return 0;
}

}  // namespace sweep
