#include "platform/steady.h"

#include <windows.h>

namespace plat {

std::int64_t now_ns() {
  // Fixed at boot: asked once.
  static const LONGLONG f = [] {
    LARGE_INTEGER v;
    ::QueryPerformanceFrequency(&v);
    return v.QuadPart;
  }();
  LARGE_INTEGER t;
  ::QueryPerformanceCounter(&t);
  // Whole seconds first, so the scaling cannot overflow.
  return t.QuadPart / f * 1000000000 + t.QuadPart % f * 1000000000 / f;
}

}  // namespace plat
