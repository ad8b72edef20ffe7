// ravelor-sweep: runs the driver on one workload at a series of copy
// counts, a few times each, and reports what the copies' records say of
// their latencies beside the driver's figures.

#include <memory>
#include <string>
#include <vector>

#include "sweep/answer.h"
#include "sweep/compare_command.h"
#include "sweep/hosts.h"
#include "sweep/opts.h"
#include "sweep/plot_command.h"
#include "sweep/prepare.h"
#include "sweep/report_command.h"
#include "sweep/sweep.h"

int main(int argc, char** argv) {
  const std::unique_ptr<sweep::hosts> hs = sweep::open_hosts(argc, argv);
  if (argc > 1 && std::string(argv[1]) == "plot")
    return hs->lead() ? sweep::plot_command(std::vector<std::string>(argv + 2, argv + argc)) : 0;
  if (argc > 1 && std::string(argv[1]) == "compare")
    return hs->lead() ? sweep::compare_command(std::vector<std::string>(argv + 2, argv + argc)) : 0;
  if (argc > 1 && std::string(argv[1]) == "report")
    return hs->lead() ? sweep::report_command(std::vector<std::string>(argv + 2, argv + argc)) : 0;
  const sweep::parsed o = sweep::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (o.what != sweep::outcome::run) return hs->end_together(sweep::answer(o, *hs));
  sweep::setup s;
  std::string why;
  if (!sweep::prepare(o.p, argv[0], hs->lead(), s, why)) return hs->end(sweep::refuse(why, *hs));
  hs->running();
  return hs->end(sweep::run_all(o.p, s, *hs));
}
