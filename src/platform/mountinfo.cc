// The one question the worker asks of /proc/self/mountinfo: text parsing,
// the same on every platform.
#include <sstream>
#include <string>
#include <vector>

#include "platform/layout.h"

namespace plat {

std::string mount_type(std::string_view mountinfo, unsigned maj, unsigned min) {
  const std::string want = std::to_string(maj) + ":" + std::to_string(min);
  std::istringstream lines{std::string(mountinfo)};
  std::string line;
  while (std::getline(lines, line)) {
    // "id parent maj:min root point options [optional...] - type source ..."
    std::istringstream f(line);
    std::vector<std::string> fields;
    for (std::string w; f >> w;) fields.push_back(w);
    if (fields.size() < 3 || fields[2] != want) continue;
    for (std::size_t i = 6; i + 1 < fields.size(); ++i)
      if (fields[i] == "-") return fields[i + 1];
  }
  return {};
}

}  // namespace plat
