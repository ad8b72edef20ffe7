/*
 * Builds stamped blocks in memory, damages or swaps parts of them, and checks what the verifier
 * reports about each 512-byte sector. A case starts from a block filled with random bytes and
 * stamped for a writer, write number, offset and run, so the expected verdict follows from which
 * of those was altered and from the last write the checker is told of. Whole blocks go through
 * check_block and their failures on to check_line for the message, while single sectors go
 * straight to check_sector. Further tests cover writer tags, the two environment settings that are
 * parsed from text, and the agreement of the checksum builds.
 */
#include "worker/verify.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "worker/fill.h"
#include "worker/sum.h"

namespace {

constexpr std::size_t blk = 4096;
// Block 5 lies at 20480, a nonzero offset, so the zeroed offset field of an empty block can't
// match the place it is read from. The rows that need such a match read at offset 0 instead.
constexpr std::uint64_t off = 5 * blk;
constexpr std::uint64_t other = 0x2222;
// This run's moment, and one of a run that ended a moment before this one
// began: its start allowance apart.
constexpr std::int64_t now = 1798761600000000000, before = now - 3000000000;
// The reader in these tests: its tag differs from `other`, so a sector can be told to be its own
// write or another copy's, and its moment is what the run stamped in a sector is compared with.
const plm::checker self{0x1111, now};

using block = std::vector<std::byte>;

// A block of `writer`'s write `seq` in the run of moment `run`, to be
// written at `at`.
block written(std::uint64_t writer, std::uint64_t seq, std::uint64_t at = off,
              std::int64_t run = now) {
  // The fill is seeded with writer ^ seq, so two writes of a case differ in their data as well as
  // in their stamps. Stamping comes second, because it overwrites the head of each sector and its
  // checksum covers the filled body.
  block b(blk);
  plm::fill_random(writer ^ seq, b.data(), blk);
  // The layout belongs to no run, so its moment is 0 whatever `run` was passed.
  plm::stamp_sectors(b.data(), blk, at, writer, seq, writer == plm::layout_writer ? 0 : run);
  return b;
}

// The block with the first `n` bytes of each sector zeroed, as a device
// that loses the start of a sector leaves it.
block zeroed(block b, std::size_t n) {
  // With n = 8 only the magic goes; with n = 16 the checksum goes too, and the offset field at
  // byte 16 stays.
  for (std::size_t s = 0; s < blk; s += 512) std::memset(b.data() + s, 0, n);
  return b;
}

// An XOR changes the byte whatever it held, so a flipped block differs from the written one even
// though its data is random.
void flip(block& b, std::size_t byte, unsigned bit = 0) {
  b[byte] ^= static_cast<std::byte>(1u << bit);
}

// Each way a block can come back, as this copy checks it after its own
// last write there: the counts, the first failed sector and its line.
TEST(check_block, sector_states) {
  // The rows also fix which verdict wins. A sector that isn't intact is corrupt whatever offset it
  // names, an intact one from elsewhere is misplaced even if its write number is old, and stale
  // needs a nonzero `last`. Eight unstamped sectors pass when `last` is 0 but count as stale, not
  // unstamped, when it is 42. A write of this run stamped 20 ms before `now` passes, while one
  // stamped 3 s before it is stale after the copy's own write.
  struct {
    const char* name;
    std::function<block()> make;
    std::uint64_t last;  // this copy's last write of the block; 0 none
    std::uint64_t unstamped, corrupt, misplaced, stale;
    std::string line;  // "" for a block that passes
    std::uint64_t at = off;  // where it was read
  } cases[] = {
      {"its own last write", [] { return written(self.tag, 42); }, 42, 0, 0, 0, 0, ""},
      {"another copy's later write", [] { return written(other, 3); }, 42, 0, 0, 0, 0, ""},
      {"torn between two writers, each sector whole",
       [] {
         // Sectors 0 to 2 stay this copy's and 3 to 7 become the other's. Each sector carries its
         // own stamp and checksum, so a mix of whole sectors passes.
         block b = written(self.tag, 42), o = written(other, 9);
         std::memcpy(b.data() + 3 * 512, o.data() + 3 * 512, 5 * 512);
         return b;
       },
       42, 0, 0, 0, 0, ""},
      {"the layout, before any write", [] { return written(plm::layout_writer, 0); }, 0, 0, 0,
       0, 0, ""},
      {"never stamped, never written by it", [] { return block(blk); }, 0, 8, 0, 0, 0, ""},
      {"a byte of a sector's data changed",
       [] {
         block b = written(self.tag, 42);
         flip(b, 3 * 512 + 100);
         return b;
       },
       42, 0, 1, 0, 0,
       "x.img: block 5 at offset 20480, sector 3 (offset 22016): checksum does not match: "
       "corrupt"},
      {"a bit of a checksum changed",
       [] {
         // Byte 9 of the sector lies in the checksum, which fills bytes 8 to 15, so here the data
         // is intact and the stored sum is wrong.
         block b = written(other, 1);
         flip(b, 7 * 512 + 9, 5);
         return b;
       },
       0, 0, 1, 0, 0,
       "x.img: block 5 at offset 20480, sector 7 (offset 24064): checksum does not match: "
       "corrupt"},
      {"a bit of a stamp's offset changed",
       [] {
         // The altered field names another offset, yet the sector must count as corrupt, not
         // misplaced: an offset is believed only once the checksum matches.
         block b = written(other, 1);
         flip(b, 16 + 1);
         return b;
       },
       0, 0, 1, 0, 0,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): checksum does not match: "
       "corrupt"},
      {"a bit of the magic changed",
       [] {
         // A single wrong bit in the magic must not make the sector pass for one that was never
         // stamped.
         block b = written(other, 1);
         flip(b, 2 * 512 + 2, 3);
         return b;
       },
       0, 0, 1, 0, 0,
       "x.img: block 5 at offset 20480, sector 2 (offset 21504): its stamp is damaged: corrupt"},
      {"another block's sectors", [] { return written(other, 1, off + 252 * blk); }, 0, 0, 0,
       8, 0,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): holds the data of offset "
       "1052672: misplaced"},
      {"half of it another block's",
       [] {
         // The second block is stamped for offset 0, so its sector 4 names 4 * 512 = 2048, the
         // offset the message gives. Its write 41 is also older than 42, but the wrong place is
         // reported first.
         block b = written(self.tag, 42), o = written(self.tag, 41, 0);
         std::memcpy(b.data() + 4 * 512, o.data() + 4 * 512, 4 * 512);
         return b;
       },
       42, 0, 0, 4, 0,
       "x.img: block 5 at offset 20480, sector 4 (offset 22528): holds the data of offset "
       "2048: misplaced"},
      {"its own older write", [] { return written(self.tag, 17); }, 42, 0, 0, 0, 8,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): holds this copy's write 17, "
       "not its later write 42: stale"},
      {"its last write lost on one sector",
       [] {
         // Only sector 6 keeps the older write, so one sector is stale and the line points at
         // 20480 + 6 * 512 = 23552.
         block b = written(self.tag, 42), o = written(self.tag, 17);
         std::memcpy(b.data() + 6 * 512, o.data() + 6 * 512, 512);
         return b;
       },
       42, 0, 0, 0, 1,
       "x.img: block 5 at offset 20480, sector 6 (offset 23552): holds this copy's write 17, "
       "not its later write 42: stale"},
      {"the layout after its own write", [] { return written(plm::layout_writer, 0); }, 42, 0,
       0, 0, 8,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): holds its layout, not its "
       "later write 42: stale"},
      {"no stamp after its own write", [] { return block(blk); }, 42, 0, 0, 0, 8,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): holds no stamp, not its later "
       "write 42: stale"},
      {"another copy's write of this run, its clock a few ms behind",
       [] { return written(other, 3, off, now - 20000000); }, 42, 0, 0, 0, 0, ""},
      {"an earlier run's write, never written by it",
       [] { return written(other, 3, off, before); }, 0, 0, 0, 0, 0, ""},
      {"an earlier run's write after its own",
       [] { return written(other, 3, off, before); }, 42, 0, 0, 0, 8,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): holds a write of an earlier "
       "run, not its later write 42: stale"},
      {"a magic zeroed", [] { return zeroed(written(other, 1), 8); }, 0, 0, 8, 0, 0,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): its stamp is damaged: corrupt"},
      {"a magic zeroed in another block's sectors",
       [] { return zeroed(written(other, 1, off + 252 * blk), 8); }, 0, 0, 8, 0, 0,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): its stamp is damaged: corrupt"},
      {"a magic and its checksum zeroed, its offset left",
       [] { return zeroed(written(other, 1), 16); }, 0, 0, 8, 0, 0,
       "x.img: block 5 at offset 20480, sector 0 (offset 20480): its stamp is damaged: corrupt"},
      {"a magic and its checksum zeroed at offset 0",
       [] { return zeroed(written(other, 1, 0), 16); }, 0, 0, 8, 0, 0,
       "x.img: block 0 at offset 0, sector 0 (offset 0): its stamp is damaged: corrupt", 0},
      {"zeros at offset 0, whose offset field is its own", [] { return block(blk); }, 0, 8, 0,
       0, 0, "", 0},
  };
  for (const auto& c : cases) {
    const block b = c.make();
    rec::checks n;
    plm::finding bad;
    // 99 is no sector index of an eight-sector block, so a failure that left `at` unset would show
    // in the line compared below.
    std::size_t at = 99;
    const bool ok = plm::check_block(b.data(), blk, c.at, self, c.last, n, bad, at);
    EXPECT_EQ(ok, c.line.empty()) << c.name;
    // All 4096 / 512 = 8 sectors are counted, so checking must go on past the first failure.
    EXPECT_EQ(n.checked, 8u) << c.name;
    EXPECT_EQ(n.unstamped, c.unstamped) << c.name;
    EXPECT_EQ(n.corrupt, c.corrupt) << c.name;
    EXPECT_EQ(n.misplaced, c.misplaced) << c.name;
    EXPECT_EQ(n.stale, c.stale) << c.name;
    if (!ok) {
      // `at` is the index of the first failed sector within the block, while `c.at` is the byte
      // offset the block was read from.
      EXPECT_EQ(plm::check_line("x.img", c.at / blk, c.at, at, bad, c.last), c.line) << c.name;
    }
  }
}

// A stamped layout is the unstamped one with a stamp at the head of each
// sector: still made from the seed alone, and every sector sound where it
// lies.
TEST(stamp_sectors, layout) {
  const auto key = plm::layout_key(7);
  const std::size_t len = 64 * 512;
  block plain(len), stamped(len);
  // Both buffers get the same key and offset, so any difference between them comes from stamping.
  plm::fill_layout(key, 1 << 20, plain.data(), len);
  plm::fill_layout(key, 1 << 20, stamped.data(), len);
  plm::stamp_sectors(stamped.data(), len, 1 << 20, plm::layout_writer, 0, 0);
  for (std::size_t s = 0; s < len; s += 512) {
    // The stamp replaces the first bytes of a sector and shifts nothing, so the rest must match
    // byte for byte.
    EXPECT_EQ(0, std::memcmp(plain.data() + s + plm::stamp_size,
                             stamped.data() + s + plm::stamp_size, 512 - plm::stamp_size));
    // Each sector is checked against its own offset, 1 MiB + s, not the start of the buffer.
    const plm::finding f = plm::check_sector(stamped.data() + s, (1 << 20) + s, self, 0);
    EXPECT_EQ(f.state, plm::sector_state::sound) << s;
    EXPECT_EQ(f.writer, plm::layout_writer);
  }
}

// A byte changed anywhere a stamp's checksum covers: the offset, the
// writer, the write number, the run's moment, and each end of the body.
TEST(check_sector, every_byte_covered) {
  // The pairs are the first and last bytes of the 8-byte fields, such as 16 and 23 for the offset;
  // the body runs from 48 to 511.
  for (std::size_t at : {16u, 23u, 24u, 31u, 32u, 39u, 40u, 47u, 48u, 300u, 511u}) {
    block b = written(other, 1);
    flip(b, 512 + at, 7);
    // The sector checked is the block's second, so its true offset is off + 512 = 20992, and the
    // flipped byte is all that can fail it.
    EXPECT_EQ(plm::check_sector(b.data() + 512, off + 512, self, 0).state, plm::sector_state::corrupt)
        << at;
  }
}

// Tags tell hosts, processes and starts apart, and are never the layout's.
TEST(writer_tag, tells_writers_apart) {
  const std::uint64_t t = plm::writer_tag("node1", 4312, 1000);
  // Each tag differs from `t` in one argument only, so an argument left out of the tag would give
  // an equal value.
  for (std::uint64_t u : {plm::writer_tag("node2", 4312, 1000), plm::writer_tag("node1", 4313, 1000),
                          plm::writer_tag("node1", 4312, 1001), plm::writer_tag("", 4312, 1000)}) {
    EXPECT_NE(t, u);
    EXPECT_NE(u, plm::layout_writer);
  }
  EXPECT_EQ(t, plm::writer_tag("node1", 4312, 1000));
}

// Unset and empty both mean an offset of 0. Otherwise the whole text must be a decimal number that
// fits in 64 signed bits, with at most a leading minus: the largest value is taken and one more is
// refused, as are a plus sign and spaces on either side.
TEST(clock_offset, values) {
  struct {
    const char* text;
    bool ok;
    std::int64_t ns;
  } cases[] = {{nullptr, true, 0},
               {"", true, 0},
               {"0", true, 0},
               {"5000000000", true, 5000000000},
               {"-42", true, -42},
               {"9223372036854775807", true, INT64_MAX},
               {"9223372036854775808", false, 0},
               {"+5", false, 0},
               {" 5", false, 0},
               {"5 ", false, 0},
               {"-", false, 0},
               {"1.5", false, 0},
               {"x", false, 0}};
  for (const auto& c : cases) {
    // Starts at a value no row expects, so the rows that give 0 prove that it was written.
    std::int64_t ns = 7;
    std::string why;
    EXPECT_EQ(plm::clock_offset(c.text, ns, why), c.ok) << (c.text ? c.text : "(unset)");
    if (c.ok) {
      EXPECT_EQ(ns, c.ns) << c.text;
    } else {
      // Appending `c.text` needs it to be non-null, which holds because the unset row is one that
      // succeeds.
      EXPECT_EQ(why, std::string("PLOMET_CLOCK_OFFSET_NS \"") + c.text +
                         "\" is not a whole number of ns");
    }
  }
}

// Only the exact text "1" turns checking on. "0" is refused with a message instead of being read
// as off, so off is expressed by leaving the variable unset or empty.
TEST(verify_wanted, values) {
  struct {
    const char* text;
    bool ok, on;
  } cases[] = {{nullptr, true, false}, {"", true, false}, {"1", true, true},
               {"0", false, false},    {"yes", false, false}, {" 1", false, false},
               {"1 ", false, false},   {"01", false, false}};
  for (const auto& c : cases) {
    // Starts as the opposite of the expected value, so an accepted text has to set it, also when
    // the answer is false.
    bool on = !c.on;
    std::string why;
    EXPECT_EQ(plm::verify_wanted(c.text, on, why), c.ok) << (c.text ? c.text : "(unset)");
    if (c.ok) {
      EXPECT_EQ(on, c.on);
    } else {
      EXPECT_EQ(why, std::string("PLOMET_VERIFY \"") + c.text +
                         "\" is not 1: set it to 1 to check the data read, or leave it unset");
    }
  }
}

}  // namespace

// Every build of the checksum gives XXH3's own values, the AVX2 one
// wherever the processor has it, across XXH3's length classes.
TEST(sum, builds_agree) {
  block data(4096);
  plm::fill_random(9, data.data(), data.size());
  EXPECT_EQ(plm::sum(data.data(), 0), 0x2d06800538d394c2u);  // XXH3 of nothing
  // The lengths sit on both sides of the borders at 16, 128 and 240 bytes, where XXH3 changes its
  // method. 496 is 512 - 16, the part of a sector from byte 16 to its end that the checksum
  // covers.
  for (std::size_t n : {1u, 3u, 16u, 17u, 128u, 129u, 240u, 241u, 496u, 1024u, 4096u}) {
    const std::uint64_t base = plm::sum_base(data.data(), n);
    EXPECT_EQ(plm::sum(data.data(), n), base) << n;
    // The AVX2 build is called directly only behind this test, since its instructions would fault
    // on a processor that lacks them.
    if (plm::avx2()) {
      EXPECT_EQ(plm::sum_avx2(data.data(), n), base) << n;
    }
  }
}
