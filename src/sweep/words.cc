#include "sweep/words.h"

#include <cstdint>

#include "common/workload.h"

namespace sweep {

std::string size_text(std::uint64_t b) {
  return b % 1048576 == 0 ? std::to_string(b / 1048576) + " MiB"
         : b % 1024 == 0  ? std::to_string(b / 1024) + " KiB"
                          : std::to_string(b) + (b == 1 ? " byte" : " bytes");
}

std::string words(const std::vector<std::string>& f, const std::string& devices) {
  std::uint64_t v[rav::workload_fields] = {};
  bool plain = f.size() == rav::workload_fields;
  for (std::size_t i = 0; plain && i < f.size(); ++i)
    plain = (i == rav::workload_fields - 1 && f[i].empty()) ||
            rav::plain_number(f[i].c_str(), UINT64_MAX, v[i]);
  plain = plain && v[0] <= 100 && v[1] <= 100 && v[2] >= 1 && v[3] < v[4];
  if (!plain) {
    std::string s;
    for (const std::string& x : f)
      if (!x.empty()) s += (s.empty() ? "" : " ") + x;
    return s + " on " + devices;
  }
  const auto n = [](std::uint64_t x) { return std::to_string(x); };
  const std::uint64_t b = v[2];
  const std::string size = size_text(b);
  std::string s = n(v[0]) + "% reads, " + n(v[1]) + "% random, " + size + " blocks, blocks " + n(v[3]) + "-" +
                  n(v[4] - 1);
  if (!f[6].empty()) s += ", " + n(v[6]) + (v[6] == 1 ? " op" : " ops") + " per copy";
  return s + ", on " + devices;
}

}  // namespace sweep
