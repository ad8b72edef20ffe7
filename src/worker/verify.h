// Checked data (PLOMET_VERIFY=1): every sector a verified copy writes
// carries a stamp saying where it belongs and who wrote it, and every
// sector it reads is checked against its stamp.
//
// A sector's first 48 bytes: the magic, a checksum (XXH3) of the rest of
// the sector, the sector's own byte offset on its device, the writer's
// tag, the writer's write number and its run's moment, all little-endian;
// the writer's pseudo-random data fills the rest. A sector is the smallest
// unit a device writes whole, so a block torn between two writers reads
// as sound sectors of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/run.h"
#include "record/record.h"
#include "worker/lastwrites.h"

namespace plm {

inline constexpr std::size_t sector_size = rec::verify_sector;
inline constexpr std::uint64_t stamp_magic = 0x706d7473646c6b63;  // "cklds tmp"
inline constexpr std::size_t stamp_size = 48;

// The writer of the layout; a copy's tag is never 0.
inline constexpr std::uint64_t layout_writer = 0;

// A copy's tag: its host, its process id and its start (a steady-clock
// moment), so that neither copies of other hosts on a shared device nor an
// earlier copy that had the same process id pass for this one.
std::uint64_t writer_tag(std::string_view host, std::int64_t pid, std::int64_t start_ns);

// A run's moment: the wall clock's ns (since 1970) at which its copies
// begin their operations, the same for every copy of the run. The layout's
// is 0, older than any run.
//
// A stamp this much older than the checking copy's run is of an earlier
// run. The copies of one run share their moment to a few ms (on hosts of a
// sweep, once each host's clock is set against the lead's), and a run
// begins the start allowance after its first copy started, which is after
// the run before it ended: moments of two runs one after another lie at
// least the allowance apart.
inline constexpr std::int64_t earlier_run_ns = std::int64_t{rav::start_allowance} * 500000000;

// Stamps each sector of the block at `buf` (len a multiple of
// sector_size), to be written at byte offset `off`, as `writer`'s write
// number `seq` in the run of moment `run`; the sectors' bodies are left as
// they are.
void stamp_sectors(std::byte* buf, std::size_t len, std::uint64_t off, std::uint64_t writer,
                   std::uint64_t seq, std::int64_t run);

// A checked sector's state: sound, holding no stamp, or failed as corrupt,
// misplaced or stale (check_sector tells them apart).
enum class sector_state { sound, unstamped, corrupt, misplaced, stale };

// Who checks: a copy's tag and its run's moment.
struct checker {
  std::uint64_t tag = 0;
  std::int64_t run = 0;
};

// What one sector holds, checked as read from byte offset `off` by the
// copy `self` whose last write of its block was number `last` (0: none it
// knows of).
struct finding {
  sector_state state = sector_state::sound;
  std::uint64_t off = 0;     // misplaced: the offset whose data it holds
  bool stamped = false;      // its magic is whole
  std::uint64_t writer = 0;  // whose stamp, where stamped
  std::uint64_t seq = 0;     // stale: the older write it holds
  std::int64_t run = 0;      // the moment of the run that wrote it
  bool earlier = false;      // stale: a write of an earlier run
};
finding check_sector(const std::byte* s, std::uint64_t off, const checker& self,
                     std::uint64_t last);

// Checks every sector of the block at `buf`, read from `off`, counting
// them in `c`; the first that failed (corrupt, misplaced or stale) goes
// into `bad` with its index in `at`. False if one failed.
bool check_block(const std::byte* buf, std::size_t len, std::uint64_t off, const checker& self,
                 std::uint64_t last, rec::checks& c, finding& bad, std::size_t& at);

// The line a failed check ends the copy with: the device, the block, its
// offset, the sector and what it holds.
std::string check_line(const char* name, std::uint64_t blk, std::uint64_t off, std::size_t at,
                       const finding& f, std::uint64_t last);

// A verified copy's state: who it is, its writes so far, its last write
// of each block and its counts. Its run's moment is known only once it
// has waited for it, before the first operation.
struct verifier {
  verifier(std::uint64_t tag, std::uint64_t blocks) : self{tag, 0}, last(blocks) { c.on = true; }
  checker self;
  std::uint32_t writes = 0;
  last_writes last;
  rec::checks c;
};

// The line a copy that checked less than it was asked to says at its end
// (sectors read that held no stamp, writes its memory could not keep); ""
// where it checked everything.
std::string unchecked_line(const rec::checks& c);

// PLOMET_CLOCK_OFFSET_NS's text (nullptr when unset): a whole number of
// ns, 0 for unset or ""; false with one line in `why` for anything else.
bool clock_offset(const char* text, std::int64_t& ns, std::string& why);

// PLOMET_VERIFY's text (nullptr when unset): on for "1", off for unset or
// ""; false with one line in `why` for anything else.
bool verify_wanted(const char* text, bool& on, std::string& why);

}  // namespace plm
