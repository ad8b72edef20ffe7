// recdump <folder>: one line for each record in the folder, by name, of
// what the worker's tests check; "tmp <name>" for a temporary left there;
// status 1 if a record cannot be read.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "record/record.h"

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: recdump <folder>\n");
    return 2;
  }
  std::vector<fs::path> files;
  for (const auto& e : fs::directory_iterator(argv[1])) files.push_back(e.path());
  std::sort(files.begin(), files.end());
  int status = 0;
  for (const fs::path& f : files) {
    const std::string name = f.filename().string();
    if (f.extension() != ".json" || name[0] == '.') {
      std::printf("tmp %s\n", name.c_str());
      continue;
    }
    rec::record r;
    std::string why;
    if (!rec::load(f.string(), r, why)) {
      std::printf("bad %s: %s\n", name.c_str(), why.c_str());
      status = 1;
      continue;
    }
    std::string args;
    for (const auto& a : r.args) args += (args.empty() ? "" : " ") + a;
    const bool named = name == rec::file_name(r.host, r.pid);
    // The moments in order, on both clocks, where the operations began.
    const bool ordered = r.clock.begin == 0 ||
                         (r.clock.start <= r.clock.begin && r.clock.begin <= r.clock.end &&
                          r.wall.begin - r.wall.start == r.clock.begin - r.clock.start);
    std::printf("%s named=%d ordered=%d reads=%llu writes=%llu rbytes=%llu wbytes=%llu "
                "errors=%llu lat=%llu+%llu args=%s error=%s\n",
                r.ok ? "ok" : "failed", named, ordered,
                static_cast<unsigned long long>(r.read.ops),
                static_cast<unsigned long long>(r.write.ops),
                static_cast<unsigned long long>(r.read.bytes),
                static_cast<unsigned long long>(r.write.bytes),
                static_cast<unsigned long long>(r.read.errors + r.write.errors),
                static_cast<unsigned long long>(r.read.lat.n),
                static_cast<unsigned long long>(r.write.lat.n), args.c_str(), r.error.c_str());
  }
  return status;
}
