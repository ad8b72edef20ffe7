// The record a copy writes of what it did, where its environment names a
// folder for them (PLOMET_RECORDS): under a temporary name, renamed once
// whole, so that a reader never sees half of one.
#pragma once

#include <cstdio>
#include <cstdint>
#include <memory>
#include <string>

#include "record/record.h"

namespace plm {

class recorder {
 public:
  // Opens the temporary file of this copy's record in `dir`, so that a
  // folder that cannot take it fails the copy before any I/O. `start_ns`
  // is the copy's start on now_ns()'s clock; argv[1..] its workload.
  bool open(const std::string& dir, int argc, const char* const* argv, std::int64_t start_ns,
            std::string& why);
  bool is_open() const { return f_ != nullptr; }

  rec::record& r() { return r_; }
  // The moments on now_ns()'s clock; the wall clock's follow from them.
  // The loop counts only latencies: at the end each direction's operations
  // are its latencies' count, and its bytes that many blocks of `blksz`.
  void began(std::int64_t ns);
  void ended(std::int64_t ns, std::uint64_t blksz);

  // Writes the record, as done (`error` "") or failed with `error`, and
  // gives it its name. False with `why` if it could not.
  bool finish(const std::string& error, std::string& why);

 private:
  struct closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, closer> f_;
  std::string tmp_, final_;
  std::int64_t wall0_ = 0;  // the wall clock at the copy's start
  rec::record r_;
};

}  // namespace plm
