#include "platform/cpu.h"

#include <sys/resource.h>

namespace plat {

bool cpu_ns(std::int64_t& user, std::int64_t& sys) {
  rusage ru{};
  if (::getrusage(RUSAGE_SELF, &ru) != 0) return false;
  auto ns = [](const timeval& t) {
    return std::int64_t{t.tv_sec} * 1000000000 + std::int64_t{t.tv_usec} * 1000;
  };
  user = ns(ru.ru_utime);
  sys = ns(ru.ru_stime);
  return true;
}

}  // namespace plat
