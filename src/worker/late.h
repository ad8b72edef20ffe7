// What a copy's setup spent its time on, so that a copy that cannot begin
// its operations at the start moment can say why.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace plm {

struct setup_step {
  std::string what;    // "laying out big.img", "waiting for the lock on x.img", ...
  std::int64_t ns = 0;  // how long it took
  bool kept = false;    // it left a complete layout for the next run
};

struct setup_log {
  std::vector<setup_step> steps;
  void note(std::string what, std::int64_t ns, bool kept = false) {
    steps.push_back({std::move(what), ns, kept});
  }
};

}  // namespace plm
