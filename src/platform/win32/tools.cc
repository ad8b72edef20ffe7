#include "platform/tools.h"
#include "platform/files.h"

#include <windows.h>

#include <cstdlib>

namespace plat {

std::string on_path(const std::string& name) {
  const char* env = std::getenv("PATH");
  const std::string path = env ? env : "";
  std::size_t pos = 0;
  while (pos < path.size()) {
    std::size_t semi = path.find(';', pos);
    if (semi == std::string::npos) semi = path.size();
    std::string dir = path.substr(pos, semi - pos);
    pos = semi + 1;
    // PATH entries may be quoted when they hold a semicolon or a blank.
    if (dir.size() >= 2 && dir.front() == '"' && dir.back() == '"') dir = dir.substr(1, dir.size() - 2);
    if (dir.empty()) continue;
    if (dir.back() != '\\' && dir.back() != '/') dir += '\\';
    const std::string p = dir + name + ".exe";
    if (is_file(p)) return p;
  }
  return "";
}

bool err_terminal() {
  DWORD mode = 0;
  return ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

}  // namespace plat
