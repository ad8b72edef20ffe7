#include "platform/load.h"

#include <string>

#include "platform/linux/procstat.h"
#include "platform/posix/readtext.h"

namespace plat {

bool machine_cpu(cpu_ticks& out) {
  std::string text;
  return read_text("/proc/stat", text) && parse_cpu_line(text, out);
}

}  // namespace plat
