// ravelor-sweep: runs the driver on one workload at a series of copy
// counts, a few times each, and reports what the copies' records say of
// their latencies beside the driver's figures.

#include <memory>
#include <string>
#include <vector>

#include "sweep/answer.h"
#include "sweep/commands.h"
#include "sweep/hosts.h"
#include "sweep/opts.h"
#include "sweep/prepare.h"
#include "sweep/sweep.h"

int main(int argc, char** argv) {
  const std::unique_ptr<sweep::hosts> hs = sweep::open_hosts(argc, argv);
  if (argc > 1 && sweep::is_command(argv[1]))
    return sweep::run_command(argv[1], std::vector<std::string>(argv + 2, argv + argc), *hs);
  const sweep::parsed o = sweep::parse(std::vector<std::string>(argv + 1, argv + argc));
  if (o.what != sweep::outcome::run) return hs->end_together(sweep::answer(o, *hs));
  sweep::setup s;
  std::string why;
  if (!sweep::prepare(o.p, argv[0], hs->lead(), s, why)) return hs->end(sweep::refuse(why, *hs));
  hs->running();
  return hs->end(sweep::run_all(o.p, s, *hs));
}
