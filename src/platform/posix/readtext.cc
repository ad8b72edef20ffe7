#include "platform/posix/readtext.h"
#include "platform/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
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

bool read_file(const std::string& p, std::string& text) { return read_text(p.c_str(), text); }

bool read_start(const std::string& p, std::size_t max, std::string& text) {
  text.clear();
  const int fd = ::open(p.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  char buf[4096];
  ssize_t n = 0;
  while (text.size() < max && (n = ::read(fd, buf, std::min(sizeof buf, max - text.size()))) > 0)
    text.append(buf, static_cast<std::size_t>(n));
  ::close(fd);
  return n >= 0;
}

bool list_dir(const std::string& p, std::vector<std::string>& names) {
  struct closer {
    void operator()(DIR* d) const { ::closedir(d); }
  };
  names.clear();
  std::unique_ptr<DIR, closer> dir(::opendir(p.c_str()));
  if (!dir) return false;
  while (const dirent* e = ::readdir(dir.get())) {
    const std::string n = e->d_name;
    if (n != "." && n != "..") names.push_back(n);
  }
  std::sort(names.begin(), names.end());
  return true;
}

std::vector<std::string> names_in(const std::string& path) {
  std::vector<std::string> out;
  list_dir(path, out);
  return out;
}

}  // namespace plat
