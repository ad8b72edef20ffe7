// The record one copy of plomet writes of what it did: one JSON object, a
// stable format that the companion programs read (described in
// docs/records.md). Version 2; version 1, without the operations over time and the
// CPU time, is still read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "record/hist.h"

namespace rec {

namespace json {
struct value;
}

inline constexpr int format_version = 2;
// The oldest version still read.
inline constexpr int oldest_version = 1;
inline constexpr const char* format_name = "plomet-record";
// The folder the records of a run go to, when the copies' environment has it.
inline constexpr const char* records_env = "PLOMET_RECORDS";
// The width of a record's time slots in ms, where the copies' environment
// has it: from 1 to 60000, else 100.
inline constexpr const char* slot_env = "PLOMET_SLOT_MS";
inline constexpr std::int64_t default_slot_ms = 100;
inline constexpr std::int64_t max_slot_ms = 60000;

// Reads or writes: what was done, and how long each took (ns).
struct direction {
  std::uint64_t ops = 0;
  std::uint64_t bytes = 0;
  std::uint64_t errors = 0;
  hist lat;
};

// Moments in ns: the copy's start, the moment its operations began, and
// when they ended; 0 for a moment it never reached.
struct moments {
  std::int64_t start = 0, begin = 0, end = 0;
};

// What a copy did in one time slot of its run, the slots counted from its
// begin: operations done, bytes moved, the sum and the largest of their
// latencies (ns), and each direction's latencies in the record's buckets
// (none in a record of an older worker, or in a slot without operations).
struct slot {
  std::uint64_t reads = 0, writes = 0, bytes = 0;
  std::uint64_t lat_sum_ns = 0, lat_max_ns = 0;
  sparse read_lat, write_lat;
  // Whether its histograms hold its operations, as a slot of an older
  // worker's record does not.
  bool has_lat() const { return total(read_lat) == reads && total(write_lat) == writes; }
};

// The copy's own CPU time, user and system, in ns, and its context
// switches, voluntary (it waited) and involuntary (it was preempted); -1
// where the record does not tell them (an older version or worker, or a
// system that does not count them).
struct cpu_time {
  std::int64_t user_ns = -1, sys_ns = -1;
  std::int64_t voluntary = -1, involuntary = -1;
};

// The slot of an operation that ended `since_ns` after the copy's begin,
// in slots of `slot_ns` (> 0): the first is 0, and one ending on a slot's
// end counts in the next.
constexpr std::uint64_t slot_index(std::int64_t since_ns, std::int64_t slot_ns) {
  return since_ns <= 0 ? 0 : static_cast<std::uint64_t>(since_ns / slot_ns);
}

// What a copy found checking the data it read, where the copies'
// environment asks for it: sectors checked, and of those the ones that
// held no stamp, or a stamp that failed (corrupt: the checksum does not
// match; misplaced: another offset's data; stale: an older write of this
// copy than its last one there). `untracked` counts the writes that the
// copy's bounded memory of its own last writes could not keep, whose
// blocks' staleness went unchecked; 0 where the bound was never reached.
inline constexpr const char* verify_env = "PLOMET_VERIFY";
// With it, the copies' host's wall clock less the lead host's of a sweep
// of many hosts, in ns: a verified copy sets its run's moment by the lead's
// clock, which every host's copies then share.
inline constexpr const char* clock_env = "PLOMET_CLOCK_OFFSET_NS";
// The unit a verified copy stamps and checks: its blocks are whole ones,
// which the sweep asks of every size before it runs a verified one.
inline constexpr std::uint32_t verify_sector = 512;
struct checks {
  bool on = false;
  std::uint64_t checked = 0, unstamped = 0, corrupt = 0, misplaced = 0, stale = 0;
  std::uint64_t untracked = 0;
  std::uint64_t failed() const { return corrupt + misplaced + stale; }
  // Adds the counts of `c`: of several copies, hosts or runs, on where
  // any was.
  checks& operator+=(const checks& c) {
    on = on || c.on;
    checked += c.checked;
    unstamped += c.unstamped;
    corrupt += c.corrupt;
    misplaced += c.misplaced;
    stale += c.stale;
    untracked += c.untracked;
    return *this;
  }
};

// How a copy's transfers reached one of its devices: direct, past the
// system's cache, or buffered through it because the file system has no
// direct I/O (refuses it, or says it offers none), or because blksz is
// not a multiple of the device's logical block size. A buffered run's
// figures include the cache.
enum class buffering { direct, no_direct, unaligned };
struct transfer {
  std::string device;  // as the copy was given it
  buffering how = buffering::direct;
  bool buffered() const { return how != buffering::direct; }
};
using transfers = std::vector<transfer>;

// `from` added to `to`: each device once, in the order first told, and
// buffered where any says so (its first reason kept).
void add(transfers& to, const transfers& from);

// As JSON, an array of {"device":...,"io":"direct"} or {"device":...,
// "io":"buffered","why":"no_direct"|"unaligned"}; and read back, false
// with `why` where `v` is not one.
std::string to_json(const transfers& t);
bool read_transfers(const json::value& v, transfers& out, std::string& why);

struct record {
  int version = format_version;
  std::string host;
  std::int64_t pid = 0;
  std::vector<std::string> args;  // the workload as the copy received it
  bool ok = false;
  std::string error;  // what the copy said when it failed
  moments clock;      // a steady clock that every process of the host shares
  moments wall;       // since 1970-01-01 00:00 UTC, to line hosts up
  direction read, write;
  // The operations over time, in slots of slot_ns from clock.begin; none
  // (slot_ns 0) in an older version.
  std::int64_t slot_ns = 0;
  std::vector<slot> slots;
  // The longest the copy went without completing an operation, from its
  // begin to its last one (ns); -1 where the record does not tell it.
  std::int64_t longest_gap_ns = -1;
  cpu_time cpu;
  // The same when its operations began, so that theirs is the
  // difference; not told (-1) by an older worker.
  cpu_time cpu_begun;
  checks verify;  // written only where it is on
  // Each device the copy opened, in the workload's order; written only
  // where there is one (none in a record of an older worker).
  rec::transfers transfers;
};

// One line of JSON, with its newline, of the record's version (a version 1
// record without its slots and CPU time). Only buckets that hold counts
// are written.
std::string to_json(const record& r);

// The same text given to `out` in pieces, the slots' taken one at a time
// from `slots` in place of r.slots, so that a long record is never whole
// in memory; false as soon as `out` is.
using text_sink = std::function<bool(std::string_view)>;
struct slot_source {
  std::size_t n = 0;
  // Slot `i`, made in `scratch` or kept elsewhere.
  std::function<const slot&(std::size_t i, slot& scratch)> at;
};
bool write_json(const record& r, const slot_source& slots, const text_sink& out);

// One direction as a record holds it, without a newline: counts and the
// sparse histogram, for output that merges records.
std::string to_json(const direction& d);

// A direction as to_json writes it, from a parsed document; false with
// `why` if `v` is none.
bool read_direction(const json::value* v, direction& d, std::string& why);

// The record in `text`, of version 1 or 2; false with `why` if it is none.
// The slots must hold the record's operations and bytes, and fit its slot
// width.
bool from_json(std::string_view text, record& out, std::string& why);
// The same, each slot given to `each_slot` as it is read, not kept in
// out.slots (a slot of a version 1 record, which has none, included).
bool from_json(std::string_view text, record& out, std::string& why, const std::function<void(slot&&)>& each_slot);

// The record in the file `path`; false with `why` if it cannot be read or
// is not a record.
bool load(const std::string& path, record& out, std::string& why);

// The file name of a record: host and process id, so that copies of one
// run and of many hosts never collide ("node7-4312.json"); characters
// other than letters, digits, '-', '_' and '.' in the host name become '_'.
std::string file_name(std::string_view host, std::int64_t pid);

}  // namespace rec
