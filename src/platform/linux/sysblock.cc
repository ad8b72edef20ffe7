#include "platform/linux/sysblock.h"

#include <sys/sysmacros.h>

#include <climits>
#include <cstdlib>
#include <memory>

namespace plat {

namespace {

std::string numbered(dev_t no) { return "/dev/block/" + std::to_string(major(no)) + ":" + std::to_string(minor(no)); }

}  // namespace

std::string sys_link(dev_t no) { return "/sys" + numbered(no); }

std::string sys_dir(dev_t no) { return sys_dir("/sys", no); }

std::string sys_dir(const std::string& sys, dev_t no) {
  const std::string link = sys + numbered(no);
  std::unique_ptr<char, decltype(&std::free)> real(::realpath(link.c_str(), nullptr), &std::free);
  return real ? std::string(real.get()) : std::string();
}

}  // namespace plat
