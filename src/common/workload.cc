#include "common/workload.h"

#include <cstring>

namespace rav {

namespace {

enum class text { ok, not_number, too_big };

// The whole text as a decimal number with an optional leading "-" where
// `neg_ok`: no blanks, no "+", no other characters; its magnitude at most
// `max`.
text whole(const char* s, bool neg_ok, std::uint64_t max, bool& neg, std::uint64_t& v) {
  neg = neg_ok && *s == '-';
  if (neg) ++s;
  if (*s == '\0') return text::not_number;
  for (const char* t = s; *t; ++t)
    if (*t < '0' || *t > '9') return text::not_number;
  v = 0;
  for (; *s; ++s) {
    auto d = static_cast<std::uint64_t>(*s - '0');
    if (v > (max - d) / 10) return text::too_big;
    v = v * 10 + d;
  }
  return text::ok;
}

constexpr std::uint64_t i32_max = 2147483647;
constexpr std::uint64_t u32_max = 4294967295;
constexpr std::uint64_t i64_max = 9223372036854775807;

struct checker {
  const char* const* argv;
  std::string& why;

  // Argument `i` (1-based) called `name`, in [lo, hi].
  bool num(int i, const char* name, std::uint64_t lo, std::uint64_t hi, std::uint64_t& out) {
    const char* s = argv[i];
    bool neg;
    std::uint64_t v;
    text t = whole(s, false, hi, neg, v);
    if (t == text::not_number) {
      why = std::string(name) + " '" + s + "' is not a whole number";
      return false;
    }
    if (t == text::too_big || v < lo) {
      why = std::string(name) + " " + s + " is out of range " + std::to_string(lo) + " to " +
            std::to_string(hi);
      return false;
    }
    out = v;
    return true;
  }
};

}  // namespace

bool plain_number(const char* s, std::uint64_t max, std::uint64_t& v) {
  bool neg = false;
  return whole(s, false, max, neg, v) == text::ok;
}

std::string plain_answer(int argc, const char* const* argv, const char* program, const char* version) {
  if (argc != 2) return "";
  const std::string a = argv[1];
  if (a == "--version") return std::string(program) + " " + version + "\n";
  if (a != "--help") return "";
  std::string u = std::string("usage: ") + program;
  for (const char* f : workload_names) u += std::string(" <") + f + ">";
  return u + " <dev> [devs...]\n"
         "One copy of ravelor's worker: the driver starts it, once for each copy,\n"
         "with the workload it was given. See plomet(1).\n";
}

bool read_workload(int argc, const char* const* argv, workload& p, std::string& why) {
  int n = argc - 1;
  if (n < copy_min_args || n > copy_max_args) {
    why = std::to_string(n) + " arguments, want " + std::to_string(copy_min_args) + " to " +
          std::to_string(copy_max_args) +
          ": <read%> <rand%> <blksz> <begin_blk> <end_blk> <seed> <iters> <dev> [devs...]";
    return false;
  }
  checker c{argv, why};
  std::uint64_t v = 0;
  if (!c.num(1, "read%", 0, 100, v)) return false;
  p.read_pct = static_cast<int>(v);
  if (!c.num(2, "rand%", 0, 100, v)) return false;
  p.rand_pct = static_cast<int>(v);
  // The driver reads blksz and iters as 32-bit signed numbers: a text it
  // would have read differently is refused here.
  if (!c.num(3, "blksz", 1, i32_max, v)) return false;
  p.blksz = static_cast<std::uint32_t>(v);
  if (!c.num(4, "begin_blk", 0, i64_max, p.begin_blk)) return false;
  if (!c.num(5, "end_blk", 1, i64_max, p.end_blk)) return false;
  if (p.begin_blk >= p.end_blk) {
    why = std::string("begin_blk ") + argv[4] + " is not below end_blk " + argv[5];
    return false;
  }
  if (p.end_blk > i64_max / p.blksz) {
    why = std::string("end_blk ") + argv[5] + " x blksz " + argv[3] +
          " is beyond the largest byte offset, 2^63 - 1";
    return false;
  }

  // The seed may be given signed or unsigned; either way 32 bits.
  bool neg;
  if (whole(argv[6], true, u32_max, neg, v) != text::ok || (neg && v > i32_max + 1)) {
    why = std::string("seed '") + argv[6] + "' is not a 32-bit whole number";
    return false;
  }
  p.seed = static_cast<std::uint32_t>(neg ? (u32_max + 1 - v) & u32_max : v);

  if (!c.num(7, "iters", 0, i32_max, v)) return false;
  p.iters = static_cast<std::uint32_t>(v);

  p.ndevs = 0;
  for (int i = 8; i <= n; ++i) {
    if (argv[i][0] == '\0') {
      why = "device " + std::to_string(i - 7) + " is an empty name";
      return false;
    }
    p.devs[static_cast<std::size_t>(p.ndevs++)] = argv[i];
  }
  return true;
}

}  // namespace rav
