/*
 * Finds a command by its name in a small table and runs it on the lead host. A request for help is
 * answered before the host is looked at, so every host passes through answer for it.
 */
#include "sweep/commands.h"

#include <algorithm>

#include "sweep/answer.h"
#include "sweep/compare_command.h"
#include "sweep/plot_command.h"
#include "sweep/report_command.h"

namespace sweep {

namespace {

struct command {
  const char* name;
  int (*run)(const std::vector<std::string>& args);
};

constexpr command commands[] = {{"plot", plot_command}, {"compare", compare_command}, {"report", report_command}};

const command* find(const std::string& name) {
  for (const command& c : commands)
    if (name == c.name) return &c;
  return nullptr;
}

}  // namespace

bool is_command(const std::string& name) { return find(name) != nullptr; }

int run_command(const std::string& name, const std::vector<std::string>& args, const hosts& h) {
  const command* c = find(name);
  // Looks at every argument, so a help flag wins wherever it stands.
  if (std::any_of(args.begin(), args.end(), [](const std::string& a) { return a == "-h" || a == "--help"; })) {
    parsed help;
    help.what = outcome::help;
    return answer(help, h);
  }
  // An unknown name gives 0 too, just as a host that does not lead, so ask is_command first.
  return h.lead() && c ? c->run(args) : 0;
}

}  // namespace sweep
