#include "platform/tools.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace plat {

std::string on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "";
  std::size_t pos = 0;
  while (pos <= path.size()) {
    std::size_t colon = path.find(':', pos);
    if (colon == std::string::npos) colon = path.size();
    // An empty entry is the working folder, as the shell reads it.
    std::string dir = path.substr(pos, colon - pos);
    if (dir.empty()) dir = ".";
    const std::string p = dir + "/" + name;
    struct stat st;
    if (::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0) return p;
    pos = colon + 1;
  }
  return "";
}

bool err_terminal() { return ::isatty(2) == 1; }

}  // namespace plat
