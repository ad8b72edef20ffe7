#include "platform/linux/family.h"

#include <sys/sysmacros.h>
#include <unistd.h>

#include <cstdint>

#include "platform/linux/mounts.h"
#include "platform/linux/sysblock.h"
#include "platform/posix/readtext.h"

namespace plat {

namespace {

std::string base_of(const std::string& p) {
  std::size_t slash = p.find_last_of('/');
  return slash == std::string::npos ? p : p.substr(slash + 1);
}

}  // namespace

bool read_devno(const std::string& path, dev_t& out) {
  std::string t;
  if (!read_text(path.c_str(), t)) return false;
  if (!t.empty() && t.back() == '\n') t.pop_back();
  std::uint32_t maj = 0, mn = 0;
  if (!parse_devno(t, maj, mn)) return false;
  out = makedev(maj, mn);
  return true;
}

bool exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

std::vector<member> family_of(dev_t no) {
  const std::string real = sys_dir(no);
  const std::string sys = real.empty() ? sys_link(no) : real;
  std::vector<member> out{{no, rel::self, base_of(sys), sys}};
  for (const auto& name : names_in(sys)) {
    const std::string sub = sys + "/" + name;
    dev_t p;
    if (exists(sub + "/partition") && read_devno(sub + "/dev", p))
      out.push_back({p, rel::partition, name, sub});
  }
  if (!real.empty() && exists(sys + "/partition")) {
    const std::string up = sys.substr(0, sys.find_last_of('/'));
    dev_t w;
    if (read_devno(up + "/dev", w)) out.push_back({w, rel::whole, base_of(up), up});
  }
  return out;
}

const member* find(const std::vector<member>& fam, dev_t no) {
  for (const auto& m : fam)
    if (m.no == no) return &m;
  return nullptr;
}

}  // namespace plat
