#include "worker/message.h"

#include <cstdio>

#include "common/run.h"
#include "common/text.h"

namespace plm {

void message(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", rav::worker_file, rav::escaped(line).c_str());
}

}  // namespace plm
