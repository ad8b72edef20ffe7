// The sweep itself: every count and repeat, from the heading to the charts.
#pragma once

#include "sweep/hosts.h"
#include "sweep/opts.h"
#include "sweep/prepare.h"

namespace sweep {

// Every count and repeat, the table row of each count after its runs,
// and the folders removed at the end. Status 0 if every run was good.
int run_all(const plan& p, const setup& s, hosts& h);

}  // namespace sweep
