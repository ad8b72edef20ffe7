#include "platform/linux/readtext.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <memory>

namespace plat {

bool read_text(const char* path, std::string& out) {
  int fd = ::open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[4096];
  ssize_t n;
  while ((n = ::read(fd, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return n == 0;
}

std::vector<std::string> names_in(const std::string& path) {
  struct closer {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  std::vector<std::string> out;
  std::unique_ptr<DIR, closer> dir(::opendir(path.c_str()));
  if (!dir) return out;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") out.push_back(n);
  }
  return out;
}

}  // namespace plat
