// recwrite <folder> <slots>...: how long a copy takes to write its record
// at the end of a run of that many 100 ms slots, each as full as a copy
// on /dev/shm fills one (some 300 operations over 150 buckets a
// direction), through the worker's own recorder: made, its room taken,
// its slots filled, then timed from finish() to the record named. Prints
// "<slots> <record bytes> <write ms> <peak KB>" a line, the peak this
// process's resident set so far. For bench/record-write.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/self.h"
#include "record/record.h"
#include "worker/recorder.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: recwrite <folder> <slots>...\n");
    return 2;
  }
  const std::string dir = argv[1];
  for (int a = 2; a < argc; ++a) {
    const std::int64_t n = std::atoll(argv[a]);
    const std::int64_t w = 100000000, per = 300;
    const std::string iters = std::to_string(n * per);
    const char* args[] = {"plomet.exe", "70", "100", "16384", "0", "16384", "7", iters.c_str(), "data.img"};
    plm::recorder out;
    std::string why;
    const std::int64_t start = plat::now_ns();
    if (!out.open(dir, 9, args, start, w, why) || !out.reserve(static_cast<std::uint64_t>(n * per), why)) {
      std::fprintf(stderr, "recwrite: %s\n", why.c_str());
      return 1;
    }
    out.began(start);
    for (std::int64_t i = 0; i < n; ++i)
      for (std::int64_t k = 0; k < per; ++k)
        out.done(k % 10 < 7, start + i * w + k * (w / per), static_cast<std::uint64_t>(1000 + (k * 7919 + i) % 40000));
    out.ended(start + n * w, 16384);
    const auto t0 = std::chrono::steady_clock::now();
    if (!out.finish("", why)) {
      std::fprintf(stderr, "recwrite: %s\n", why.c_str());
      return 1;
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    const std::string path = dir + "/" + rec::file_name(out.r().host, out.r().pid);
    const auto bytes = std::filesystem::file_size(path);
    std::filesystem::remove(path);
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    std::printf("%lld %llu %.1f %ld\n", static_cast<long long>(n), static_cast<unsigned long long>(bytes), ms,
                u.ru_maxrss);
    std::fflush(stdout);
  }
  return 0;
}
