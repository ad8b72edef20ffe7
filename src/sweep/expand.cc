#include "sweep/expand.h"

#include "platform/host.h"

namespace sweep {

std::string expand(const std::string& arg, const std::string& host, int rank) {
  static const std::string h = "{host}", r = "{rank}";
  std::string s;
  for (std::size_t i = 0; i < arg.size();) {
    if (arg.compare(i, h.size(), h) == 0) {
      s += host;
      i += h.size();
    } else if (arg.compare(i, r.size(), r) == 0) {
      s += std::to_string(rank);
      i += r.size();
    } else {
      s += arg[i++];
    }
  }
  return s;
}

std::string this_host() {
  const std::string h = plat::host_name();
  return h.empty() ? "localhost" : h;
}

}  // namespace sweep
