/*
 * Turns options that start no sweep, or a failed prepare, into output and an exit status.
 */
#include "sweep/answer.h"

#include <cstdio>

#include "sweep/expand.h"
#include "sweep/say.h"

namespace sweep {

int answer(const parsed& o, const hosts& h) {
  // Other hosts stay silent but return the lead's status for help, version or bad options.
  if (!h.lead()) return o.what == outcome::bad ? 2 : 0;
  switch (o.what) {
    case outcome::help:
      put(stdout, usage(program(), h.about()));
      return 0;
    case outcome::version:
      put(stdout, version(program()));
      return 0;
    default:
      put(stderr, o.error + "\n");
      return 2;
  }
}

int refuse(const std::string& why, const hosts& h) {
  if (h.count() == 1)
    say(why);
  else
    say(this_host() + ": " + why);
  return 2;
}

}  // namespace sweep
