// A shim preloaded into a copy (LD_PRELOAD) that plays another program
// writing into a name the moment the copy has made it its own: once an
// exclusive create (O_CREAT | O_EXCL) of CLAIM_PATH, as the copy names it,
// has made the file, CLAIM_TEXT is written into it through a descriptor of
// the shim's own, before the copy goes on.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

using open_fn = int (*)(const char*, int, ...);

open_fn next(const char* name) { return reinterpret_cast<open_fn>(dlsym(RTLD_NEXT, name)); }

void write_into(const char* path, int flags, int fd) {
  const char* want = std::getenv("CLAIM_PATH");
  const char* text = std::getenv("CLAIM_TEXT");
  if (fd < 0 || !want || !text || std::strcmp(path, want) != 0) return;
  if ((flags & (O_CREAT | O_EXCL)) != (O_CREAT | O_EXCL)) return;
  static const open_fn plain = next("open");
  const int w = plain(path, O_WRONLY | O_CLOEXEC);
  if (w < 0) return;
  const ssize_t n = ::write(w, text, std::strlen(text));
  (void)n;
  ::close(w);
}

int opened(const char* name, const char* path, int flags, mode_t mode) {
  const open_fn f = next(name);
  const int fd = f(path, flags, mode);
  write_into(path, flags, fd);
  return fd;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
  va_end(ap);
  return opened("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list ap;
  va_start(ap, flags);
  const mode_t mode = (flags & O_CREAT) ? static_cast<mode_t>(va_arg(ap, int)) : 0;
  va_end(ap);
  return opened("open64", path, flags, mode);
}

}
