#include "platform/linux/sysblock.h"

#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace plat {

std::string sys_link(dev_t no) {
  return "/sys/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no));
}

std::string sys_dir(dev_t no) {
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(sys_link(no).c_str(), nullptr),
                                                    &std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace plat
