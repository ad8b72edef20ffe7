#include "platform/error.h"

#include <cstdio>
#include <cstring>

namespace plat {

const char* err_text(err e, char* buf, std::size_t size) {
  if (size > 0) std::snprintf(buf, size, "%s", std::strerror(e));
  return buf;
}

std::string err_text(err e) { return std::strerror(e); }

}  // namespace plat
