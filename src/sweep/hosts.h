// The hosts a sweep runs on together. Each runs the driver on its own
// devices at every step; the lead host prints the table and writes the
// files. One implementation is linked into each program: hosts_local.cc
// (this host alone) into ravelor-sweep, hosts_mpi.cc (the ranks of an
// MPI job) into ravelor-sweep-mpi.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "sweep/result.h"

namespace sweep {

class hosts {
 public:
  virtual ~hosts() = default;
  virtual int count() const = 0;
  // True on the host that reports.
  virtual bool lead() const = 0;
  // Bounds the waits that follow (up to the next bound) on the lead host:
  // they give up past `until`, and where `after_last` is not 0 also that
  // long past the last report of a host that has reported.
  using moment = std::chrono::steady_clock::time_point;
  virtual void bound(moment until, std::chrono::nanoseconds after_last) = 0;
  // Returns once every host has reached it: runs start together.
  virtual void wait_all() = 0;
  // Every host's `mine`, in host order, on the lead host; nothing on the
  // others. Every host calls it, once a run.
  virtual std::vector<std::string> gather(const std::string& mine) = 0;
  // The same of each host's part of a run, as it was judged there; a part
  // that could not be read on the way says so in its `why`.
  virtual std::vector<host_part> gather(const host_part& mine) = 0;
  // Whether the last wait gave up: past the bound, a host gone, or told
  // to by the lead host. The folders are to be removed then, and
  // stop_all() said.
  virtual bool gave_up() const = 0;
  // What this host says of it, naming the hosts it waited for; "" where
  // the lead host has said it.
  virtual std::string why_given_up() const = 0;
  // Those hosts, by their place in host order.
  virtual std::vector<int> missing() const = 0;
  // Each host's wall clock less the lead host's, in ns and host order, as
  // measured when the hosts were opened; on the lead host.
  virtual std::vector<std::int64_t> offsets() const = 0;
  // This host's wall clock less the lead host's, as measured then: 0 on
  // the lead host.
  virtual std::int64_t own_offset() const = 0;
  // Said once the runs begin; the status the program ends with, which a
  // host that ends before them makes the end of all hosts.
  virtual void running() = 0;
  virtual int end(int status) = 0;
  // The status of an end every host comes to by itself before the runs,
  // having read the same command line (its help, its version, an option
  // it refuses): no host waits for another, so none ends the others.
  virtual int end_together(int status) = 0;
  // Said once this host has been stopped (Ctrl-C, a terminate signal) or
  // a wait gave up, and has removed its folders: ends the other hosts
  // with it (status 1), which may end this one too.
  virtual void stop_all() = 0;
  // What its --help says it runs where: a paragraph, lines ending in \n.
  virtual const char* about() const = 0;
};

// The hosts of this program, from its command line (which an
// implementation may take its own arguments from).
std::unique_ptr<hosts> open_hosts(int& argc, char**& argv);

// The program's name, which its messages begin with and its --version
// gives: said once, in the hosts file linked into it.
const char* program();

}  // namespace sweep
