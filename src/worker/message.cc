#include "worker/message.h"

#include <cstdio>

#include "common/text.h"

namespace plm {

void message(const std::string& line) {
  std::fprintf(stderr, "plomet.exe: %s\n", rav::escaped(line).c_str());
}

}  // namespace plm
