#include "platform/linux/pacer.h"

#include <cerrno>
#include <ctime>

namespace plat {

namespace {

void nap_ms(long ms) {
  struct timespec t {ms / 1000, (ms % 1000) * 1000000};
  while (::nanosleep(&t, &t) != 0 && errno == EINTR) {
  }
}

}  // namespace

bool pacer::again() {
  if (waited_ >= 2000) return false;
  seed_ = seed_ * 1103515245u + 12345u;
  const long ms = step_ + static_cast<long>((seed_ >> 16) % static_cast<unsigned>(step_ + 1));
  nap_ms(ms);
  waited_ += ms;
  if (step_ < 16) step_ *= 2;
  return true;
}

}  // namespace plat
