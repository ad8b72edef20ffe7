#include "worker/verify.h"

#include <bitset>
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "record/json.h"
#include "worker/message.h"
#include "worker/sum.h"

namespace plm {

namespace {

// Little-endian, spelt out byte by byte so that the compiler makes each
// one a single move.
void put64(std::byte* p, std::uint64_t v) {
  p[0] = static_cast<std::byte>(v);
  p[1] = static_cast<std::byte>(v >> 8);
  p[2] = static_cast<std::byte>(v >> 16);
  p[3] = static_cast<std::byte>(v >> 24);
  p[4] = static_cast<std::byte>(v >> 32);
  p[5] = static_cast<std::byte>(v >> 40);
  p[6] = static_cast<std::byte>(v >> 48);
  p[7] = static_cast<std::byte>(v >> 56);
}

std::uint64_t get64(const std::byte* p) {
  auto b = [p](int i) { return std::to_integer<std::uint64_t>(p[i]) << (8 * i); };
  return b(0) | b(1) | b(2) | b(3) | b(4) | b(5) | b(6) | b(7);
}

// The checksum covers everything after itself; the magic, before it, is
// checked whole on its own. No seed: a seeded XXH3 of this length derives
// a secret of its own at every call, which costs more than the hash.
std::uint64_t sector_sum(const std::byte* s) { return sum(s + 16, sector_size - 16); }

// A magic this close to the real one is a stamp damaged, not data that
// never had one: random data comes this close once in 10^9 sectors.
constexpr std::size_t near_magic_bits = 8;

bool zero(const std::byte* p, std::size_t n) {
  for (std::size_t i = 0; i < n; ++i)
    if (p[i] != std::byte{0}) return false;
  return true;
}

}  // namespace

std::uint64_t writer_tag(std::string_view host, std::int64_t pid, std::int64_t start_ns) {
  std::string who(host);
  std::byte tail[16];
  put64(tail, static_cast<std::uint64_t>(pid));
  put64(tail + 8, static_cast<std::uint64_t>(start_ns));
  who.append(reinterpret_cast<const char*>(tail), sizeof tail);
  const std::uint64_t t = sum(reinterpret_cast<const std::byte*>(who.data()), who.size());
  return t == layout_writer ? 1 : t;
}

void stamp_sectors(std::byte* buf, std::size_t len, std::uint64_t off, std::uint64_t writer,
                   std::uint64_t seq, std::int64_t run) {
  for (std::size_t i = 0; i < len; i += sector_size) {
    std::byte* s = buf + i;
    put64(s, stamp_magic);
    put64(s + 16, off + i);
    put64(s + 24, writer);
    put64(s + 32, seq);
    put64(s + 40, static_cast<std::uint64_t>(run));
    put64(s + 8, sector_sum(s));
  }
}

finding check_sector(const std::byte* s, std::uint64_t off, const checker& self,
                     std::uint64_t last) {
  finding f;
  const std::uint64_t magic = get64(s);
  if (magic != stamp_magic) {
    // A stamp whose magic alone was lost (a device that zeroes the start
    // of a sector) still shows in the rest: a checksum that matches, or
    // its own offset where a stamp keeps it. A sector of zeros shows
    // nothing, whatever its offset.
    const bool traces = std::bitset<64>(magic ^ stamp_magic).count() <= near_magic_bits ||
                        get64(s + 8) == sector_sum(s) ||
                        (get64(s + 16) == off && !zero(s + 24, sector_size - 24));
    if (traces) {
      f.state = sector_state::corrupt;
    } else {
      // Data written before any stamp; after a write of this copy there,
      // a lost write.
      f.state = last ? sector_state::stale : sector_state::unstamped;
    }
    return f;
  }
  f.stamped = true;
  if (get64(s + 8) != sector_sum(s)) {
    f.state = sector_state::corrupt;
    return f;
  }
  f.off = get64(s + 16);
  f.writer = get64(s + 24);
  f.seq = get64(s + 32);
  f.run = static_cast<std::int64_t>(get64(s + 40));
  if (f.off != off) {
    f.state = sector_state::misplaced;
  } else if (last) {
    // Once this copy has written the block, only that write or a later
    // one of another copy of its run (or of a later run) may be there:
    // not the layout, not an earlier run's write, not an older write of
    // its own.
    f.earlier = f.writer != layout_writer && f.run < self.run - earlier_run_ns;
    if (f.writer == layout_writer || f.earlier || (f.writer == self.tag && f.seq < last))
      f.state = sector_state::stale;
  }
  return f;
}

bool check_block(const std::byte* buf, std::size_t len, std::uint64_t off, const checker& self,
                 std::uint64_t last, rec::checks& c, finding& bad, std::size_t& at) {
  bool ok = true;
  for (std::size_t i = 0; i < len; i += sector_size) {
    const finding f = check_sector(buf + i, off + i, self, last);
    ++c.checked;
    switch (f.state) {
      case sector_state::sound:
        continue;
      case sector_state::unstamped:
        ++c.unstamped;
        continue;
      case sector_state::corrupt:
        ++c.corrupt;
        break;
      case sector_state::misplaced:
        ++c.misplaced;
        break;
      case sector_state::stale:
        ++c.stale;
        break;
    }
    if (ok) {
      bad = f;
      at = i / sector_size;
      ok = false;
    }
  }
  return ok;
}

std::string check_line(const char* name, std::uint64_t blk, std::uint64_t off, std::size_t at,
                       const finding& f, std::uint64_t last) {
  std::string what;
  switch (f.state) {
    case sector_state::sound:
    case sector_state::unstamped:
      break;
    case sector_state::corrupt:
      what = f.stamped ? "checksum does not match: corrupt" : "its stamp is damaged: corrupt";
      break;
    case sector_state::misplaced:
      what = "holds the data of offset " + num(f.off) + ": misplaced";
      break;
    case sector_state::stale:
      what = !f.stamped                    ? "holds no stamp"
             : f.writer == layout_writer ? "holds its layout"
             : f.earlier                 ? "holds a write of an earlier run"
                                         : "holds this copy's write " + num(f.seq);
      what += ", not its later write " + num(last) + ": stale";
      break;
  }
  return std::string(name) + ": block " + num(blk) + " at offset " + num(off) + ", sector " +
         num(at) + " (offset " + num(off + at * sector_size) + "): " + what;
}

std::string unchecked_line(const rec::checks& c) {
  std::string line;
  if (c.unstamped)
    line = num(c.unstamped) + " of the " + num(c.checked) +
           " sectors read held no stamp (never written with one)";
  if (c.untracked)
    line += (line.empty() ? "" : ", and ") + num(c.untracked) +
            " writes went untracked (its memory of " + num(last_writes::max_tracked) +
            " blocks' last writes was full)";
  if (line.empty()) return line;
  return "checked less than asked: " + line;
}

bool clock_offset(const char* text, std::int64_t& ns, std::string& why) {
  ns = 0;
  if (!text || !*text) return true;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(text, &end, 10);
  // Digits alone, a sign before them at most: no spaces, no "+".
  const char* d = text[0] == '-' ? text + 1 : text;
  if (errno == 0 && *end == '\0' && *d >= '0' && *d <= '9') {
    ns = v;
    return true;
  }
  why = std::string(rec::clock_env) + " " + rec::json::quote(text) +
        " is not a whole number of ns";
  return false;
}

bool verify_wanted(const char* text, bool& on, std::string& why) {
  on = false;
  if (!text || !*text) return true;
  if (std::strcmp(text, "1") == 0) {
    on = true;
    return true;
  }
  why = std::string(rec::verify_env) + " " + rec::json::quote(text) +
        " is not 1: set it to 1 to check the data read, or leave it unset";
  return false;
}

}  // namespace plm
