#include "worker/records.h"

#include <cerrno>
#include <cstring>

#include "platform/host.h"
#include "platform/self.h"

namespace plm {

bool recorder::open(const std::string& dir, int argc, const char* const* argv,
                    std::int64_t start_ns, std::string& why) {
  r_ = rec::record();
  r_.host = plat::host_name();
  r_.pid = plat::self_id();
  for (int i = 1; i < argc; ++i) r_.args.emplace_back(argv[i]);
  r_.clock.start = start_ns;
  wall0_ = plat::wall_ns() - (plat::now_ns() - start_ns);
  r_.wall.start = wall0_;
  const std::string name = rec::file_name(r_.host, r_.pid);
  final_ = dir + "/" + name;
  tmp_ = dir + "/." + name + ".tmp";
  f_.reset(std::fopen(tmp_.c_str(), "wb"));
  if (!f_) {
    why = "cannot write its record in " + dir + ": " + std::strerror(errno);
    return false;
  }
  return true;
}

void recorder::began(std::int64_t ns) {
  r_.clock.begin = ns;
  r_.wall.begin = wall0_ + (ns - r_.clock.start);
}

void recorder::ended(std::int64_t ns, std::uint64_t blksz) {
  r_.clock.end = ns;
  r_.wall.end = wall0_ + (ns - r_.clock.start);
  for (rec::direction* d : {&r_.read, &r_.write}) {
    d->ops = d->lat.n;
    d->bytes = d->lat.n * blksz;
  }
}

bool recorder::finish(const std::string& error, std::string& why) {
  r_.ok = error.empty();
  r_.error = error;
  const std::string text = rec::to_json(r_);
  const bool written = std::fwrite(text.data(), 1, text.size(), f_.get()) == text.size();
  const bool closed = std::fclose(f_.release()) == 0;
  if (!written || !closed || std::rename(tmp_.c_str(), final_.c_str()) != 0) {
    why = "cannot write its record " + final_ + ": " + std::strerror(errno);
    std::remove(tmp_.c_str());
    return false;
  }
  return true;
}

}  // namespace plm
