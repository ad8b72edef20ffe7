// What of a regular file holds data written to its device. A hole, and
// room allocated but never written (an unwritten extent, a sparse range, a
// range past the valid data length), read as zeros that the file system
// makes up without asking the device: a read workload there measures
// nothing. The counting is pure (gaps); where the spans come from is the
// platform's (unwritten).
//
// Errors are system error numbers as in dev.h.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/dev.h"

namespace plat {

// Bytes [off, off + len) of a file.
struct span {
  std::uint64_t off = 0;
  std::uint64_t len = 0;
};

// What of [begin, end) no written span covers, fed the spans in rising
// order of offset in as many batches as the system gives them. Spans may
// overlap each other, begin before the range or reach past it.
class gaps {
 public:
  gaps(std::uint64_t begin, std::uint64_t end) : at_(begin), end_(end) {}

  void add(span s);
  // Where the next span matters from; done() once the range is covered.
  std::uint64_t next() const { return at_; }
  bool done() const { return at_ >= end_; }
  // The gaps so far and all of the range after the last span.
  std::uint64_t total() const { return gap_ + (done() ? 0 : end_ - at_); }

 private:
  std::uint64_t at_, end_;
  std::uint64_t gap_ = 0;
};

// All at once: what of [begin, end) the spans leave unwritten.
std::uint64_t unwritten(const std::vector<span>& written, std::uint64_t begin, std::uint64_t end);

// Of [begin, end) in a file of `size` bytes of which `allocated` have
// room on the device, what must be a hole wherever the rest of its holes
// are.
std::uint64_t unallocated_at_least(std::uint64_t size, std::uint64_t allocated,
                                   std::uint64_t begin, std::uint64_t end);

struct unwritten_count {
  std::uint64_t bytes = 0;
  // The system tells only the file's allocation in all: `bytes` is what
  // must be unwritten in the range whatever the rest of the file holds.
  bool at_least = false;
};

// How much of [begin, end) of the open regular file `d` holds no written
// data, as far as the system tells; 0 where it tells nothing. Asks only
// the file system's map of the file (in batches, so a file of many
// extents costs no more memory), after its pending writes have gone to
// the device where that is needed for the map to be true.
err unwritten(const dev& d, std::uint64_t begin, std::uint64_t end, unwritten_count& out);

}  // namespace plat
