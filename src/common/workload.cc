#include "common/workload.h"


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

using fields_of::i32_max;
using fields_of::u32_max;
using fields_of::i64_max;

// The text `s` of field `f`, read within its limits.
bool read_field(const field& f, const char* s, std::uint64_t& out, std::string& why) {
  bool neg;
  std::uint64_t v;
  if (f.sign) {
    // Either way 32 bits: a "-" counts down from 2^32.
    if (whole(s, true, u32_max, neg, v) != text::ok || (neg && v > i32_max + 1)) {
      why = std::string(f.name) + " '" + s + "' is not a 32-bit whole number";
      return false;
    }
    out = neg ? (u32_max + 1 - v) & u32_max : v;
    return true;
  }
  const text t = whole(s, false, f.hi, neg, v);
  if (t == text::not_number) {
    why = std::string(f.name) + " '" + s + "' is not a whole number";
    return false;
  }
  if (t == text::too_big || v < f.lo) {
    why = std::string(f.name) + " " + s + " is out of range " + std::to_string(f.lo) + " to " +
          std::to_string(f.hi);
    return false;
  }
  out = v;
  return true;
}

// The blocks' range, read: it must hold a block, and every byte of it an
// offset.
bool range(const char* const* text, const workload& p, std::string& why) {
  const char* begin = text[at(fid::begin_blk)];
  const char* end = text[at(fid::end_blk)];
  if (p.begin_blk >= p.end_blk) {
    why = std::string("begin_blk ") + begin + " is not below end_blk " + end;
    return false;
  }
  if (p.end_blk > i64_max / p.blksz) {
    why = std::string("end_blk ") + end + " x blksz " + text[at(fid::blksz)] +
          " is beyond the largest byte offset, 2^63 - 1";
    return false;
  }
  return true;
}

static_assert(at(fid::blksz) < at(fid::end_blk) && at(fid::begin_blk) < at(fid::end_blk),
              "the range is checked once its ends and the block size are read");

// The fields' texts, `text[0]` to `text[workload_fields - 1]`, into `p`.
bool read_fields(const char* const* text, workload& p, std::string& why) {
  for (int i = 0; i < workload_fields; ++i) {
    std::uint64_t v = 0;
    if (!read_field(fields[i], text[i], v, why)) return false;
    fields[i].put(p, v);
    // The range is checked as soon as both its ends are read, before the
    // fields after it.
    if (i == at(fid::end_blk) && !range(text, p, why)) return false;
  }
  return true;
}

}  // namespace

bool read_fields(const std::vector<std::string>& text, workload& p, std::string& why) {
  if (text.size() != static_cast<std::size_t>(workload_fields)) {
    why = std::to_string(text.size()) + " values, want " + std::to_string(workload_fields) + ": " + field_names();
    return false;
  }
  std::vector<const char*> t;
  for (const std::string& s : text) t.push_back(s.c_str());
  return read_fields(t.data(), p, why);
}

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
  return u + " " + field_names() + " <dev> [devs...]\n"
         "One copy of ravelor's worker: the driver starts it, once for each copy,\n"
         "with the workload it was given. See plomet(1).\n";
}

std::string field_names() {
  std::string s;
  for (const field& f : fields) s += std::string(s.empty() ? "<" : " <") + f.name + ">";
  return s;
}

bool read_workload(int argc, const char* const* argv, workload& p, std::string& why) {
  int n = argc - 1;
  if (n < copy_min_args || n > copy_max_args) {
    why = std::to_string(n) + " arguments, want " + std::to_string(copy_min_args) + " to " +
          std::to_string(copy_max_args) + ": " + field_names() + " <dev> [devs...]";
    return false;
  }
  if (!read_fields(argv + 1, p, why)) return false;
  p.ndevs = 0;
  for (int i = copy_min_args; i <= n; ++i) {
    if (argv[i][0] == '\0') {
      why = "device " + std::to_string(i - workload_fields) + " is an empty name";
      return false;
    }
    p.devs[static_cast<std::size_t>(p.ndevs++)] = argv[i];
  }
  return true;
}

void given::set(int i, std::uint64_t v) {
  fields[i].put(w, v);
  text[static_cast<std::size_t>(i)] = std::to_string(v);
}

given spelt(const workload& w) {
  given g;
  for (int i = 0; i < workload_fields; ++i) g.set(i, fields[i].get(w));
  g.w.devs = {};
  g.w.ndevs = 0;
  return g;
}

bool read_given(int argc, const char* const* argv, given& g, std::string& why) {
  if (!read_workload(argc, argv, g.w, why)) return false;
  g.w.devs = {};
  g.w.ndevs = 0;
  for (int i = 0; i < workload_fields; ++i) g.text[static_cast<std::size_t>(i)] = argv[i + 1];
  return true;
}

std::vector<std::string> copy_args(const given& g, const std::vector<std::string>& devs) {
  std::vector<std::string> a(g.text.begin(), g.text.end());
  a.insert(a.end(), devs.begin(), devs.end());
  return a;
}

std::vector<std::string> driver_args(const given& g, int numprocs, const std::vector<std::string>& devs) {
  std::vector<std::string> a = copy_args(g, devs);
  a.insert(a.begin() + (numprocs_at - 1), std::to_string(numprocs));
  return a;
}

}  // namespace rav
