/*
 * Drops the devices' cached pages before each run of a matrix and tells which policy a plan gets;
 * other plans leave the cache alone.
 */
#include "sweep/cache.h"

#include <set>

#include "platform/cache.h"
#include "sweep/say.h"

namespace sweep {

cache_between between_runs(const plan& p) {
  if (!p.matrix()) return cache_between::kept;
  return plat::drops_cached() ? cache_between::dropped : cache_between::cannot_drop;
}

void drop_before_run(const plan& p, const std::vector<std::string>& devs) {
  if (!p.matrix()) return;
  // Said once a device over the sweep, not before every run.
  static std::set<std::string> told;
  for (const std::string& d : devs) {
    const plat::err e = plat::drop_cached(d);
    // The error is tested first, so a device enters the set only once a drop fails.
    if (e != 0 && told.insert(d).second)
      say("warning: cannot drop the cached pages of " + d + " before a run: " + plat::err_text(e) +
          "; where its runs are buffered, a run may read what the one before it left in the cache");
  }
}

}  // namespace sweep
