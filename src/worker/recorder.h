// The record a copy writes of what it did, where its environment names a
// folder for them (PLOMET_RECORDS). Its file is made the copy's own from
// the start (unnamed, or under a temporary name of the copy's), given the
// room of the largest record the copy could write, and named once whole,
// never over anything else there: a reader never sees half of one, and a
// folder that cannot keep it fails the copy before any I/O.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/layout.h"
#include "record/packed.h"
#include "record/record.h"

namespace plm {

// A record keeps at most this many bytes of what a failed copy said (its
// standard error has all of it), so that its largest size is known ahead.
inline constexpr std::size_t max_error = 4096;

// `error` cut to max_error bytes, never inside a UTF-8 character.
std::string recorded_error(const std::string& error);

// The slots whose room a record takes at setup: a run of up to this many
// slots (5 minutes at the default width) can always write its record; a
// longer one extends the file when it writes it.
inline constexpr std::size_t room_slots = 3000;
// The buckets each of those slots' histograms takes room for, both
// directions together: latencies spread over two powers of two. A run
// whose slots spread wider extends the file as a longer one does.
inline constexpr std::size_t room_cells = 2 * rec::sub * 2;

// The slot width in ns from the text of PLOMET_SLOT_MS (nullptr or "" for
// the default); false with one line in `why` if it is not a whole number
// of ms in range.
bool slot_width(const char* text, std::int64_t& ns, std::string& why);

// The most bytes rec::to_json can make of `r` once its copy has run
// `iters` operations in at most room_slots slots: its host, process id,
// arguments and slot width as they are, and everything else at its
// longest (an error of max_error bytes that each take an escape, every
// number of 20 characters, as many buckets as `iters` operations fill, at
// the longest bounds, each counting `iters`, and as many slots, each of
// `iters` reads and writes).
std::size_t largest_record(const rec::record& r, std::uint64_t iters);

class recorder {
 public:
  // Makes this copy's record file in `dir`, so that a folder that cannot
  // take it fails the copy before any I/O. `start_ns` is the copy's start
  // on now_ns()'s clock; argv[1..] its workload; `slot_ns` the width of
  // its time slots.
  bool open(const std::string& dir, int argc, const char* const* argv, std::int64_t start_ns,
            std::int64_t slot_ns, std::string& why);
  // Takes the room of the largest record of a workload of `iters`
  // operations, once they are known: after this the record can always be
  // written.
  bool reserve(std::uint64_t iters, std::string& why);
  bool is_open() const { return f_.d().is_open(); }

  rec::record& r() { return r_; }
  // The moments on now_ns()'s clock; the wall clock's follow from them.
  // The loop counts only latencies and slots: at the end each direction's
  // operations are its latencies' count, and its bytes that many blocks of
  // `blksz`. The CPU time is taken at the end.
  void began(std::int64_t ns);
  void ended(std::int64_t ns, std::uint64_t blksz);

  // One operation done, ended at `t1` (on now_ns()'s clock, not before
  // the begin) after `lat` ns. The current slot and its end are kept, so
  // that only an operation that ends past it works out its slot; a slot's
  // bytes, its operations' blocks, are counted at the end. The current
  // slot's latencies go into a full histogram of each direction, made
  // sparse when the slot ends: one count an operation, no allocation.
  void done(bool read, std::int64_t t1, std::uint64_t lat) {
    const int b = rec::bucket_of(lat);
    (read ? r_.read : r_.write).lat.add_in(b, lat);
    if (t1 >= slot_end_) next_slot(t1);
    ++(read ? cur_.reads : cur_.writes);
    cur_.lat_sum_ns += lat;
    if (lat > cur_.lat_max_ns) cur_.lat_max_ns = lat;
    ++open_[static_cast<std::size_t>(read ? b : rec::nbuckets + b)];
    if (t1 - last_ > r_.longest_gap_ns) r_.longest_gap_ns = t1 - last_;
    last_ = t1;
  }

  // The slots so far, packed (r().slots stays empty), and one of them as
  // the record has it.
  std::size_t slots() const { return slots_.size(); }
  rec::slot slot(std::size_t i) const;

  // Writes the record, as done (`error` "") or failed with `error`, and
  // gives it its name. False with `why` if it could not.
  bool finish(const std::string& error, std::string& why);

 private:
  plat::new_file f_;
  std::string dir_, final_;
  std::int64_t wall0_ = 0;  // the wall clock at the copy's start
  std::int64_t slot_end_ = 0;  // the end of the current slot, past which a new one is due
  std::int64_t last_ = 0;      // the last operation's end, or the begin
  std::uint64_t blksz_ = 0;    // each operation's bytes, once ended
  // The current slot while it runs: its counts, its reads' buckets, then
  // its writes', dense; packed into slots_ when it ends.
  struct open_slot {
    std::uint64_t reads = 0, writes = 0, lat_sum_ns = 0, lat_max_ns = 0;
  } cur_;
  bool running_ = false;
  std::vector<std::uint64_t> open_;
  rec::packed_slots slots_;
  void next_slot(std::int64_t t1);
  void close_slot();
  void take_cpu();
  rec::record r_;
};

}  // namespace plm
