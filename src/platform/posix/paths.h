// The parts of a POSIX path. Internal to the POSIX and Linux files of the
// platform layer.
#pragma once

#include <string>

namespace plat {

// The folder part of a path: "." for a bare name, "/" for one at the root.
inline std::string dir_of(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  return slash == std::string::npos ? "." : slash == 0 ? "/" : p.substr(0, slash);
}

}  // namespace plat
