// The system's cache on Windows: no call drops one file's pages, so
// nothing is done, and the sweep says that a matrix's buffered runs may
// read what the run before left (its direct runs go past the cache).
#include "platform/cache.h"

namespace plat {

bool drops_cached() { return false; }

err drop_cached(const std::string&) { return 0; }

}  // namespace plat
