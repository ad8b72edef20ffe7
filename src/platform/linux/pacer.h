// Asking again while a use may be a sibling copy's instant: the sleeps
// grow and differ between copies, so that they fall out of step, and a
// use is believed once 2 s of them have passed. With hundreds of copies on
// one busy processor a sibling may be preempted in its instant. Internal
// to the Linux guard.
#pragma once

#include <unistd.h>

namespace plat {

class pacer {
 public:
  // False once 2 s have passed, else sleeps and is true.
  bool again();

 private:
  unsigned seed_ = static_cast<unsigned>(::getpid());
  long waited_ = 0, step_ = 1;
};

}  // namespace plat
