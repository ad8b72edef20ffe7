// A stand-in for plomet.exe in the driver's end-to-end tests. It records the
// argument list it got in a file of its own (call-000, call-001, ... in the
// working directory, one argument a line) and then does what its seed
// argument asks, a comma-separated list of:
//   sleep=N   sleep N milliseconds
//   exit=N    end with status N
//   first=N   end with status N if this copy wrote call-000, else 0
//   abort     end by abort()
//   sigs      end with status 5 if it began with a signal ignored or blocked
//   stall=N   if this copy wrote call-000, stop the driver for N
//             milliseconds, while it is still starting the other copies
//   env=K=V   end with status 6 unless the environment has K set to V
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "standin.h"

namespace {

int record(int argc, char** argv) {
  std::string text;
  for (int i = 0; i < argc; ++i) text.append(argv[i]).append("\n");
  for (int slot = 0; slot < 1000; ++slot) {
    char name[32];
    std::snprintf(name, sizeof name, "call-%03d", slot);
    int fd = ::open(name, O_CREAT | O_EXCL | O_WRONLY, 0644);
    if (fd < 0) continue;
    ssize_t n = ::write(fd, text.data(), text.size());
    ::close(fd);
    return n == static_cast<ssize_t>(text.size()) ? slot : -1;
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  int slot = record(argc, argv);
  if (slot < 0) return 99;
  std::string seed = argc > 6 ? argv[6] : "";
  int status = 0;
  std::size_t pos = 0;
  while (pos <= seed.size()) {
    std::size_t comma = seed.find(',', pos);
    if (comma == std::string::npos) comma = seed.size();
    std::string tok = seed.substr(pos, comma - pos);
    pos = comma + 1;
    if (tok.rfind("sleep=", 0) == 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(tok.c_str() + 6)));
    } else if (tok.rfind("exit=", 0) == 0) {
      status = std::atoi(tok.c_str() + 5);
    } else if (tok.rfind("first=", 0) == 0) {
      if (slot == 0) status = std::atoi(tok.c_str() + 6);
    } else if (tok == "abort") {
      std::abort();
    } else if (tok == "sigs") {
      if (!standin::signals_default()) status = 5;
    } else if (tok.rfind("stall=", 0) == 0) {
      if (slot == 0) standin::stall_driver(std::atoi(tok.c_str() + 6));
    } else if (tok.rfind("env=", 0) == 0) {
      const std::size_t eq = tok.find('=', 4);
      const char* v = std::getenv(tok.substr(4, eq - 4).c_str());
      if (eq == std::string::npos || !v || tok.compare(eq + 1, std::string::npos, v) != 0) status = 6;
    }
  }
  return status;
}
