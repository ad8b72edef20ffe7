// The ranks of an MPI job, one to a host: rank 0 leads.
#include <mpi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/interrupt.h"
#include "sweep/expand.h"
#include "sweep/hosts.h"

namespace sweep {

namespace {

// Rounds of the clock exchange with each rank; the one that came back
// soonest gives its offset.
constexpr int rounds = 16;

// Ends every rank, this one's output out first: Open MPI, or the Slurm
// step, kills the processes, and what sat in a buffer would be lost.
[[noreturn]] void abort_all(int status) {
  std::fflush(nullptr);
  MPI_Abort(MPI_COMM_WORLD, status);
  std::_Exit(status);
}

// Waits for the request, or until this rank is told to stop: false then.
// A rank that died leaves the others waiting for it for ever; the signal
// its launcher then sends them (srun -K, mpirun) must still end them.
bool done(MPI_Request& req) {
  int flag = 0;
  while (!plat::stopped()) {
    MPI_Test(&req, &flag, MPI_STATUS_IGNORE);
    if (flag) return true;
  }
  return false;
}

class ranks final : public hosts {
 public:
  ranks(int& argc, char**& argv) {
    MPI_Init(&argc, &argv);
    MPI_Comm_rank(MPI_COMM_WORLD, &me_);
    MPI_Comm_size(MPI_COMM_WORLD, &n_);
    const std::string host = this_host();
    args_.assign(argv, argv + argc);
    for (std::size_t i = 1; i < args_.size(); ++i) args_[i] = expand(args_[i], host, me_);
    for (std::string& a : args_) ptrs_.push_back(a.data());
    ptrs_.push_back(nullptr);
    argv = ptrs_.data();
    measure();
  }
  ~ranks() override { MPI_Finalize(); }

  int count() const override { return n_; }
  bool lead() const override { return me_ == 0; }
  void wait_all() override {
    MPI_Request req;
    MPI_Ibarrier(MPI_COMM_WORLD, &req);
    done(req);
  }

  std::vector<std::string> gather(const std::string& mine) override {
    if (mine.size() > static_cast<std::size_t>(INT_MAX)) abort_all(1);
    // Stopped: as many strings as hosts, all empty, on the lead host.
    const std::vector<std::string> none(lead() ? static_cast<std::size_t>(n_) : 0);
    mine_ = mine;
    len_ = static_cast<int>(mine_.size());
    lens_.assign(none.size(), 0);
    MPI_Request req;
    MPI_Igather(&len_, 1, MPI_INT, lens_.data(), 1, MPI_INT, 0, MPI_COMM_WORLD, &req);
    if (!done(req)) return none;
    at_.assign(lens_.size(), 0);
    long long total = 0;
    for (std::size_t i = 0; i < lens_.size(); ++i) {
      at_[i] = static_cast<int>(total);
      total += lens_[i];
    }
    if (total > INT_MAX) abort_all(1);
    all_.assign(static_cast<std::size_t>(total), '\0');
    MPI_Igatherv(mine_.data(), len_, MPI_CHAR, all_.data(), lens_.data(), at_.data(), MPI_CHAR, 0, MPI_COMM_WORLD,
                 &req);
    if (!done(req)) return none;
    std::vector<std::string> out;
    for (std::size_t i = 0; i < lens_.size(); ++i)
      out.push_back(all_.substr(static_cast<std::size_t>(at_[i]), static_cast<std::size_t>(lens_[i])));
    return out;
  }

  std::vector<std::int64_t> offsets() const override { return offsets_; }

  int end(int status) override {
    // A rank that cannot run ends the job: the others would wait for it.
    if (status != 0 && !ran_) abort_all(status);
    return status;
  }
  // Those it would leave waiting in MPI end with it, however the job was
  // started: a Slurm step without -K would wait for them for ever.
  void stop_all() override { abort_all(1); }
  void running() override { ran_ = true; }
  const char* program() const override { return "ravelor-sweep-mpi"; }
  const char* about() const override {
    return "Runs the sweep of ravelor-sweep on every host of an MPI job together, one\n"
           "rank to a host (mpirun -np H --map-by ppr:1:node ravelor-sweep-mpi ...):\n"
           "at each copy count, a few times each, every host runs its own ravelor.exe\n"
           "on the workload at once, and rank 0 prints a row per host and one for all\n"
           "hosts. {host} and {rank} in any argument are each rank's host name and rank.\n";
  }

 private:
  // Each rank's wall clock against rank 0's: rank 0 reads its clock, asks,
  // and reads it again when the answer is back; the rank's reading is taken
  // to be from the middle of that, within half the round trip.
  void measure() {
    offsets_.assign(lead() ? static_cast<std::size_t>(n_) : 0, 0);
    for (int r = 1; r < n_; ++r) {
      std::int64_t best = -1;
      for (int k = 0; k < rounds; ++k) {
        std::int64_t t = 0;
        if (lead()) {
          const std::int64_t t0 = plat::wall_ns();
          MPI_Send(&t, 1, MPI_INT64_T, r, 0, MPI_COMM_WORLD);
          MPI_Recv(&t, 1, MPI_INT64_T, r, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          const std::int64_t t1 = plat::wall_ns();
          if (best < 0 || t1 - t0 < best) {
            best = t1 - t0;
            offsets_[static_cast<std::size_t>(r)] = t - (t0 + (t1 - t0) / 2);
          }
        } else if (me_ == r) {
          MPI_Recv(&t, 1, MPI_INT64_T, 0, 0, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          t = plat::wall_ns();
          MPI_Send(&t, 1, MPI_INT64_T, 0, 0, MPI_COMM_WORLD);
        }
      }
    }
  }

  int me_ = 0, n_ = 1;
  bool ran_ = false;
  std::vector<std::string> args_;
  std::vector<char*> ptrs_;
  std::vector<std::int64_t> offsets_;
  // A gather's buffers, kept past a wait given up on: MPI may still read
  // or write them until the job ends.
  std::string mine_, all_;
  int len_ = 0;
  std::vector<int> lens_, at_;
};

}  // namespace

std::unique_ptr<hosts> open_hosts(int& argc, char**& argv) { return std::make_unique<ranks>(argc, argv); }

}  // namespace sweep
