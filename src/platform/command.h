// Running a program to its end and taking what it wrote on standard output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace plat {

struct outcome {
  bool started = false;
  std::string why;    // when it could not be started
  int status = -1;    // its exit status, when it exited
  std::string ended;  // how it ended otherwise: "was killed by signal 9"
  std::string out;    // its standard output, as it was written
};

// A change to the environment a program gets: `name` set to `value`, or,
// where `unset`, taken out.
struct env_change {
  std::string name, value;
  bool unset = false;
};

// What is called about once a second while the program runs, with its
// process id, to look at it by.
using ticker = std::function<void(std::int64_t id)>;

// Runs `prog` (a path) with `args` after its name, in folder `dir`, with
// our environment changed by `env`, our standard input and error, and
// waits for it, calling `tick` (if any) each second meanwhile. If we are
// asked to stop meanwhile, `first` (if any) is called at once, before the
// program is asked too and waited for: what must be done however it ends
// (a launcher's SIGKILL may follow soon).
outcome run(const std::string& prog, const std::vector<std::string>& args,
            const std::string& dir, const std::vector<env_change>& env,
            const ticker& tick = nullptr, const std::function<void()>& first = nullptr);

}  // namespace plat
