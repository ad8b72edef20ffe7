// This host alone.
#include "sweep/hosts.h"

namespace sweep {

namespace {

class local final : public hosts {
 public:
  int count() const override { return 1; }
  bool lead() const override { return true; }
  void bound(moment, std::chrono::nanoseconds) override {}
  void wait_all() override {}
  std::vector<std::string> gather(const std::string& mine) override { return {mine}; }
  // Judged here, it needs no wire form.
  std::vector<host_part> gather(const host_part& mine) override { return {mine}; }
  bool gave_up() const override { return false; }
  std::string why_given_up() const override { return ""; }
  std::vector<int> missing() const override { return {}; }
  std::vector<std::int64_t> offsets() const override { return {0}; }
  std::int64_t own_offset() const override { return 0; }
  void running() override {}
  int end(int status) override { return status; }
  int end_together(int status) override { return status; }
  void stop_all() override {}
  const char* about() const override {
    return "Runs ravelor.exe on the workload at each copy count, a few times each, and\n"
           "prints a row per count: the driver's figures (the median of the runs, with\n"
           "their spread) and the latencies the copies recorded.\n";
  }
};

}  // namespace

std::unique_ptr<hosts> open_hosts(int&, char**&) { return std::make_unique<local>(); }

const char* program() { return "ravelor-sweep"; }

}  // namespace sweep
