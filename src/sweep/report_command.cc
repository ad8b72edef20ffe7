#include "sweep/report_command.h"

#include <string_view>
#include <utility>

#include "platform/files.h"
#include "sweep/compare.h"
#include "sweep/csv_read.h"
#include "sweep/hosts.h"
#include "sweep/jsonl_read.h"
#include "sweep/plot_command.h"
#include "sweep/report.h"
#include "sweep/say.h"

namespace sweep {

namespace {

// Each row of a sweep's file, JSON lines (its first character "{") or
// CSV, as plot tells them apart.
bool read_rows(std::string_view text, const std::function<void(const row&)>& each, std::string& why) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  const bool json = first != std::string_view::npos && text[first] == '{';
  return json ? read_json_lines(text, each, why) : read_csv(text, each, why);
}

// LABEL=FILE, or FILE named by itself: a label is what comes before the
// first "=" where that is no path.
std::pair<std::string, std::string> labelled_file(const std::string& a) {
  const std::size_t eq = a.find('=');
  if (eq == std::string::npos || eq == 0 || a.substr(0, eq).find_first_of("/\\") != std::string::npos)
    return {a, a};
  return {a.substr(0, eq), a.substr(eq + 1)};
}

}  // namespace

int report_command(const std::vector<std::string>& args) {
  std::vector<std::string> files;
  std::string out;
  bool bad = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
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
    const auto [label, file] = labelled_file(f);
    std::string text, why;
    if (!read_input(file, longest_line, text, why)) {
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
