// Where the copies of one run tell each other when they started, so that
// every copy can count its start moment from the first copy's start to the
// nanosecond where parent_start() knows it only to a clock tick (Linux's
// /proc, 10 ms). Each copy tells its own start; what it reads back is the
// earliest told.
//
// On Linux the board is a file of 8 bytes in /dev/shm, named after the
// driver's process id and start and the PID namespace these are of, made
// by the first copy to come (exclusively, mode 0600, its page taken at
// once) and taken only if it is this user's own and nobody else may write
// it; every copy removes its name once its wait is nearly over, and a
// stopped copy on its way out; the copy that makes a board removes the
// user's boards of its namespace whose driver has gone (their copies
// killed outright). On Windows a copy's parent_start() is already as
// fine: there is no board.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace plat {

class start_board {
 public:
  // `folder` holds the board where the platform has one: "/dev/shm/" but
  // in the tests (ending in '/').
  explicit start_board(std::string folder = "/dev/shm/") : folder_(std::move(folder)) {}
  start_board(const start_board&) = delete;
  start_board& operator=(const start_board&) = delete;
  ~start_board();

  // Tells `own_ns` (this copy's start, on now_ns()'s clock) to the copies of
  // the run `run` (parent_info::run). Quietly nothing where there is no
  // board, or none could be made or taken; a line to say (without the
  // program's name) where the copy that made it could not give it room:
  // then none of the run has it.
  std::string tell(const std::string& run, std::int64_t own_ns);
  // The earliest start told to the board so far, this copy's among them; 0
  // if it told none.
  std::int64_t earliest() const;
  // Removes the board's name, which the copies past their wait no longer
  // need; what this copy read stays readable.
  void unname();

 private:
  void* slot_ = nullptr;  // the board's 8 bytes, mapped
  std::string folder_, path_;
};

}  // namespace plat
