/*
 * Turns the lists of a matrix from text into checked numbers, and those numbers into the cells of
 * a sweep and their order. The parsers split on commas, refuse the first bad or repeated item with
 * one line in `why`, and may leave the items before it in `out`, so a list counts only where the
 * result is true. region_of recounts a byte range in another block size, cells crosses the lists,
 * and round_order yields places from 0 to n-1 rather than cells. No state is kept between calls.
 */
#include "sweep/matrix.h"

#include <algorithm>

namespace sweep {

namespace {

constexpr std::uint64_t max_blksz = 2147483647;  // the driver reads a 32-bit signed number
constexpr std::uint64_t max_byte = 9223372036854775807;  // end_blk x blksz < 2^63

std::string q(const std::string& s) { return "'" + s + "'"; }

// Items of a comma-separated list, empty ones kept so they are refused.
std::vector<std::string> items(const std::string& s) {
  // Never returns an empty list: "" gives one empty item, and "4k," gives "4k" and an empty one.
  std::vector<std::string> out;
  std::size_t pos = 0;
  for (;;) {
    // Where no comma is left, find gives npos, the largest size_t, which min turns into the end of
    // the text.
    const std::size_t comma = std::min(s.find(',', pos), s.size());
    out.push_back(s.substr(pos, comma - pos));
    if (comma == s.size()) return out;
    pos = comma + 1;
  }
}

// splitmix64: small, and the same numbers from 64-bit arithmetic alone on
// every platform, 32-bit ones included.
struct splitmix {
  std::uint64_t state;
  std::uint64_t next() {
    // The sum wraps modulo 2^64, and the step is odd, so the state takes every 64-bit value before
    // one comes again.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
};

}  // namespace

bool parse_size(const std::string& s, std::uint32_t& bytes, std::string& why) {
  std::size_t digits = 0;
  while (digits < s.size() && s[digits] >= '0' && s[digits] <= '9') ++digits;
  std::uint64_t unit = 1;
  // A suffix is a single character after the digits. With "4kb" two are left, so unit stays 1 and
  // the length test below refuses it.
  if (digits + 1 == s.size()) {
    switch (s[digits]) {
      case 'k': case 'K': unit = 1024; break;
      case 'm': case 'M': unit = 1024 * 1024; break;
      case 'g': case 'G': unit = 1024 * 1024 * 1024; break;
      default: unit = 0;
    }
  }
  // The digits and the suffix must make up the whole text: "4k" is 1 + 1 = 2 characters. "k" alone
  // has a unit but no digits.
  if (digits == 0 || unit == 0 || digits + (unit > 1 ? 1 : 0) != s.size()) {
    why = q(s) + " is not a block size: bytes, or a number with k, m or g for KiB, MiB or GiB";
    return false;
  }
  std::uint64_t v = 0;
  for (std::size_t i = 0; i < digits; ++i) {
    v = v * 10 + static_cast<std::uint64_t>(s[i] - '0');
    // Stopped early so no run of digits can wrap.
    if (v > max_blksz) break;
  }
  if (v == 0) {
    why = q(s) + " is not a block size: a block is at least 1 byte";
    return false;
  }
  // Divided rather than multiplied, the limit is exact for each unit: for g it is 2147483647 /
  // 1073741824 = 1, so "1g" passes and "2g" does not.
  if (v > max_blksz / unit) {
    why = q(s) + " is larger than the driver takes: a block size is at most 2147483647 bytes";
    return false;
  }
  bytes = static_cast<std::uint32_t>(v * unit);
  return true;
}

bool whole_sectors(std::uint32_t bs, std::uint32_t sector, const std::string& dev, std::string& why) {
  // A sector of 0 is tested first, as the remainder by it would be undefined.
  if (sector == 0 || bs % sector == 0) return true;
  why = "block size " + std::to_string(bs) + " is not a whole number of " + dev + "'s logical sectors of " +
        std::to_string(sector) + " bytes, which direct I/O needs";
  return false;
}

bool parse_sizes(const std::string& s, std::vector<std::uint32_t>& out, std::string& why) {
  out.clear();
  std::vector<std::string> given;
  for (const std::string& item : items(s)) {
    std::uint32_t b = 0;
    if (!parse_size(item, b, why)) return false;
    // Compared in bytes, not as text; `given` holds the text at the same index as `out`, so
    // "4k,4096" is told that '4096' is '4k' again.
    const auto at = std::find(out.begin(), out.end(), b);
    if (at != out.end()) {
      why = q(item) + " is block size " + q(given[static_cast<std::size_t>(at - out.begin())]) +
            " again (" + std::to_string(b) + " bytes)";
      return false;
    }
    out.push_back(b);
    given.push_back(item);
  }
  return true;
}

bool parse_percents(const std::string& s, const char* what, std::vector<int>& out, std::string& why) {
  out.clear();
  for (const std::string& item : items(s)) {
    int v = 0;
    bool ok = !item.empty() && item.size() <= 3;
    for (const char c : item) {
      if (c < '0' || c > '9') ok = false;
      v = v * 10 + (c - '0');
    }
    if (!ok || v > 100) {
      why = q(item) + " is not a " + what + " from 0 to 100";
      return false;
    }
    // Compared by value, so "70,070" is a repeat too.
    if (std::find(out.begin(), out.end(), v) != out.end()) {
      why = std::string(what) + " " + std::to_string(v) + " is given twice";
      return false;
    }
    out.push_back(v);
  }
  return true;
}

bool region_of(std::uint32_t blksz, std::uint64_t begin_blk, std::uint64_t end_blk, std::uint32_t bs,
               region& r, std::string& why) {
  const std::string blocks = "blocks " + std::to_string(begin_blk) + " to " + std::to_string(end_blk) +
                             " of " + std::to_string(blksz) + " bytes";
  // Checked by division, so the product is never taken where it wraps.
  if (blksz == 0 || bs == 0 || end_blk > max_byte / blksz || begin_blk >= end_blk) {
    why = blocks + " are not a region the driver takes, below byte 2^63";
    return false;
  }
  // Neither product can wrap now: end_blk passed the division and begin_blk is below it. Blocks 0
  // to 256 of 4096 bytes end at byte 1048576, which is block 16 for a `bs` of 65536.
  const std::uint64_t begin = begin_blk * blksz, end = end_blk * blksz;
  if (begin % bs != 0 || end % bs != 0) {
    why = blocks + " (bytes " + std::to_string(begin) + " to " + std::to_string(end) +
          ") are not whole blocks of block size " + std::to_string(bs);
    return false;
  }
  r.begin_blk = begin / bs;
  r.end_blk = end / bs;
  return true;
}

std::vector<cell> cells(const std::vector<int>& reads, const std::vector<int>& rands,
                        const std::vector<std::uint32_t>& sizes, const std::vector<int>& copies) {
  std::vector<cell> out;
  // One empty list makes the product 0 and leaves no cells at all.
  out.reserve(reads.size() * rands.size() * sizes.size() * copies.size());
  for (const int r : reads)
    for (const int x : rands)
      for (const std::uint32_t b : sizes)
        for (const int c : copies) out.push_back({r, x, b, c});
  return out;
}

std::vector<std::size_t> round_order(std::size_t n, std::uint32_t seed, int round) {
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // The seed fills the upper 32 bits and the round the lower, so no two pairs start alike. The
  // seed is widened before the shift, which a 32-bit value could not take.
  splitmix g{static_cast<std::uint64_t>(seed) << 32 | static_cast<std::uint32_t>(round)};
  // Fisher-Yates. The modulo's bias is below 2^-40 for any matrix that
  // runs, and what matters is only that every host draws alike.
  for (std::size_t i = n; i > 1; --i) {
    // j may equal i - 1, which leaves that place as it is; once swapped, place i - 1 is final.
    const std::size_t j = static_cast<std::size_t>(g.next() % i);
    std::swap(order[i - 1], order[j]);
  }
  return order;
}

std::uint64_t runs(std::size_t n, int repeats) {
  // A negative count is taken as 0, since the cast would make it a huge one.
  return static_cast<std::uint64_t>(n) * static_cast<std::uint64_t>(repeats < 0 ? 0 : repeats);
}

std::string too_many(std::uint64_t runs, std::int64_t seconds, bool yes) {
  if (yes || runs <= max_runs_unasked) return "";
  std::string s = "the matrix is " + std::to_string(runs) + " runs";
  if (seconds > 0) {
    // Warm-ups are not in the product and the minutes are rounded down, hence "more than": 12345
    // runs of 10 s are 123450 s, told as 34 h 17 min.
    const std::uint64_t t = runs * static_cast<std::uint64_t>(seconds);
    s += ", of " + std::to_string(seconds) + " s and a warm-up each: more than " + std::to_string(t / 3600) +
         " h " + std::to_string(t % 3600 / 60) + " min";
  }
  return s + "; more than " + std::to_string(max_runs_unasked) + " runs are started only with --yes";
}

}  // namespace sweep
