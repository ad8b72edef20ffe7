#include "platform/cpu.h"

#include <sys/resource.h>

namespace plat {

bool own_cpu(cpu_use& out) {
  rusage ru{};
  if (::getrusage(RUSAGE_SELF, &ru) != 0) return false;
  auto ns = [](const timeval& t) {
    return std::int64_t{t.tv_sec} * 1000000000 + std::int64_t{t.tv_usec} * 1000;
  };
  out = {ns(ru.ru_utime), ns(ru.ru_stime), std::int64_t{ru.ru_nvcsw}, std::int64_t{ru.ru_nivcsw}};
  return true;
}

}  // namespace plat
