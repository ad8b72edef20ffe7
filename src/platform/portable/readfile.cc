// What files.h reads alike on every platform.
#include "platform/files.h"

#include <fstream>
#include <iterator>

namespace plat {

bool read_file(const std::string& p, std::string& text) {
  std::ifstream in(p, std::ios::binary);
  const bool opened = static_cast<bool>(in);
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return opened && !in.bad();
}

}  // namespace plat
