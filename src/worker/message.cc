/*
 * Words a copy's failures and prints them; escaping happens only at printing, so `why` keeps the
 * raw text.
 */
#include "worker/message.h"

#include <cstdio>
#include <utility>

#include "common/run.h"
#include "common/text.h"

namespace plm {

void message(const std::string& line) {
  std::fprintf(stderr, "%s: %s\n", rav::worker_file, rav::escaped(line).c_str());
}

std::string num(std::uint64_t v) { return std::to_string(v); }

// The constant false lets a failing step end with `return sys(...)`.
bool sys(const char* name, const std::string& what, plat::err e, std::string& why) {
  why = std::string(name) + ": " + what + ": " + plat::err_text(e);
  return false;
}

bool say(std::string msg, std::string& why) {
  why = std::move(msg);
  return false;
}

}  // namespace plm
