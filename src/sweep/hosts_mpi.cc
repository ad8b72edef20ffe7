// The ranks of an MPI job, one to a host: rank 0 leads.
//
// The ranks meet by messages to and from the lead rank, never by MPI's
// collectives: the lead rank learns which ranks have come and which have
// not, so that it can give up on a hung host, name it, and tell the
// others to remove their folders and end.
#include <mpi.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/host.h"
#include "platform/interrupt.h"
#include "sweep/expand.h"
#include "sweep/hosts.h"
#include "sweep/offset.h"
#include "sweep/origin.h"
#include "sweep/wire.h"

namespace sweep {

namespace {

using steady = std::chrono::steady_clock;
using std::chrono::nanoseconds;

// Rounds of the clock exchange with each rank; the one that came back
// soonest gives its offset.
constexpr int rounds = 16;

// The messages' kinds.
enum tag : int {
  clock_tag,  // the clock exchange
  up_tag,     // a rank has come to a wait_all
  go_tag,     // the lead rank to each: all have come; the rank's own bound
  part_tag,   // a rank's part of a gather
  end_tag,    // the lead rank to each: remove your folders and end
  ack_tag,    // a rank to the lead: folders removed
  offset_tag, // the lead rank to each: its clock's offset
};

// A rank other than the lead gives up this long past the lead rank's own
// bound: only if the lead rank itself hangs.
constexpr nanoseconds backstop = std::chrono::minutes(2);
// How long the lead rank, ending the job, waits for the others to say
// they have removed their folders.
constexpr nanoseconds acks_wait = std::chrono::seconds(10);

// Ends every rank, this one's output out first: Open MPI, or the Slurm
// step, kills the processes, and what sat in a buffer would be lost.
[[noreturn]] void abort_all(int status) {
  std::fflush(nullptr);
  MPI_Abort(MPI_COMM_WORLD, status);
  std::_Exit(status);
}

std::string mpi_error(int rc) {
  char text[MPI_MAX_ERROR_STRING];
  int len = 0;
  if (MPI_Error_string(rc, text, &len) != MPI_SUCCESS) return "MPI error " + std::to_string(rc);
  return std::string(text, static_cast<std::size_t>(len));
}

std::string seconds(nanoseconds d) {
  return std::to_string(std::chrono::round<std::chrono::seconds>(d).count()) + " s";
}

class ranks final : public hosts {
 public:
  ranks(int& argc, char**& argv) {
    MPI_Init(&argc, &argv);
    // A rank that is gone fails the call that waits for it, which this
    // rank then tells of, rather than ending it on the spot.
    MPI_Comm_set_errhandler(MPI_COMM_WORLD, MPI_ERRORS_RETURN);
    MPI_Comm_rank(MPI_COMM_WORLD, &me_);
    MPI_Comm_size(MPI_COMM_WORLD, &n_);
    const std::string host = this_host();
    args_.assign(argv, argv + argc);
    for (std::size_t i = 1; i < args_.size(); ++i) args_[i] = expand(args_[i], host, me_);
    for (std::string& a : args_) ptrs_.push_back(a.data());
    ptrs_.push_back(nullptr);
    argv = ptrs_.data();
    learn_names(host);
    measure();
  }
  ~ranks() override { MPI_Finalize(); }

  int count() const override { return n_; }
  bool lead() const override { return me_ == 0; }

  void bound(moment until, nanoseconds after_last) override {
    until_ = until;
    after_last_ = after_last;
    begun_ = last_ = steady::now();
  }

  void wait_all() override {
    if (lead()) {
      std::vector<std::string> none;
      if (!collect(up_tag, none)) return;
      // Each rank's bound: the lead rank's, and the backstop past it; none
      // while the lead rank has none.
      const std::int64_t own =
          until_ == steady::time_point::max()
              ? 0
              : std::max<std::int64_t>(
                    1, std::chrono::duration_cast<nanoseconds>(until_ - steady::now() + after_last_ + backstop).count());
      for (int r = 1; r < n_; ++r) {
        const int rc = MPI_Send(&own, 1, MPI_INT64_T, r, go_tag, MPI_COMM_WORLD);
        if (rc != MPI_SUCCESS) return lost(r, rc);
      }
      return;
    }
    MPI_Request req;
    char none = 0;
    MPI_Isend(&none, 0, MPI_CHAR, 0, up_tag, MPI_COMM_WORLD, &req);
    if (!done(req)) return;
    MPI_Irecv(&go_, 1, MPI_INT64_T, 0, go_tag, MPI_COMM_WORLD, &req);
    if (!done(req)) return;
    until_ = steady::now() + nanoseconds(go_);
    has_until_ = go_ > 0;
  }

  std::vector<std::string> gather(const std::string& mine) override {
    if (mine.size() > static_cast<std::size_t>(INT_MAX)) abort_all(1);
    if (lead()) {
      std::vector<std::string> all(static_cast<std::size_t>(n_));
      all[0] = mine;
      // The lead rank's own run is over: a run of no known pace is as long
      // as the slowest host's report so far.
      last_ = std::max(last_, steady::now());
      if (!collect(part_tag, all)) return std::vector<std::string>(static_cast<std::size_t>(n_));
      return all;
    }
    mine_ = mine;
    MPI_Request req;
    MPI_Isend(mine_.data(), static_cast<int>(mine_.size()), MPI_CHAR, 0, part_tag, MPI_COMM_WORLD, &req);
    done(req);
    return {};
  }

  // The parts travel as text.
  std::vector<host_part> gather(const host_part& mine) override {
    const std::vector<std::string> got = gather(encode(mine));
    std::vector<host_part> parts(got.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      std::string why;
      if (!decode(got[i], parts[i], why)) parts[i].why = "its run could not be read: " + why;
    }
    return parts;
  }

  bool gave_up() const override { return gave_up_; }
  std::string why_given_up() const override { return why_; }
  std::vector<int> missing() const override { return missing_; }

  std::vector<std::int64_t> offsets() const override { return offsets_; }
  std::int64_t own_offset() const override { return own_; }

  int end(int status) override {
    // A rank that cannot run ends the job: the others would wait for it.
    if (status != 0 && !ran_) abort_all(status);
    return status;
  }
  // Every rank ends so: each finalizes and ends with the status, and the
  // lead rank alone has said why.
  int end_together(int status) override { return status; }

  // Those it would leave waiting in MPI end with it, however the job was
  // started: a Slurm step without -K would wait for them for ever. The
  // lead rank first has the others remove their folders: a launcher
  // may kill them before they would.
  void stop_all() override {
    if (!lead()) {
      if (told_) {
        // The lead rank ends the job once it hears from every rank.
        char none = 0;
        MPI_Send(&none, 0, MPI_CHAR, 0, ack_tag, MPI_COMM_WORLD);
        std::fflush(nullptr);
        std::_Exit(1);
      }
      abort_all(1);
    }
    std::vector<MPI_Request> reqs(static_cast<std::size_t>(n_));
    char none = 0;
    for (int r = 1; r < n_; ++r)
      MPI_Isend(&none, 0, MPI_CHAR, r, end_tag, MPI_COMM_WORLD, &reqs[static_cast<std::size_t>(r)]);
    // Only the ranks that are there answer; the others are ended with the
    // job.
    std::vector<int> wait;
    for (int r = 1; r < n_; ++r)
      if (std::find(missing_.begin(), missing_.end(), r) == missing_.end()) wait.push_back(r);
    const steady::time_point stop = steady::now() + acks_wait;
    while (!wait.empty() && steady::now() < stop) {
      for (auto it = wait.begin(); it != wait.end();) {
        int flag = 0;
        MPI_Status st;
        if (MPI_Iprobe(*it, ack_tag, MPI_COMM_WORLD, &flag, &st) != MPI_SUCCESS) {
          it = wait.erase(it);
        } else if (flag) {
          MPI_Recv(&none, 0, MPI_CHAR, *it, ack_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          it = wait.erase(it);
        } else {
          ++it;
        }
      }
    }
    abort_all(1);
  }

  void running() override { ran_ = true; }
  const char* about() const override {
    return "Runs the sweep of ravelor-sweep on every host of an MPI job together, one\n"
           "rank to a host (mpirun -np H --map-by ppr:1:node ravelor-sweep-mpi ...):\n"
           "at each copy count, a few times each, every host runs its own ravelor.exe\n"
           "on the workload at once, and rank 0 prints a row per host and one for all\n"
           "hosts. {host} and {rank} in any argument are each rank's host name and rank.\n";
  }

 private:
  // Every rank's host name, on every rank, told apart as the table tells
  // them: what the lines of a rank that has not come name.
  void learn_names(const std::string& host) {
    int len = static_cast<int>(std::min<std::size_t>(host.size(), 1024));
    std::vector<int> lens(static_cast<std::size_t>(n_)), at(static_cast<std::size_t>(n_));
    MPI_Allgather(&len, 1, MPI_INT, lens.data(), 1, MPI_INT, MPI_COMM_WORLD);
    int total = 0;
    for (std::size_t i = 0; i < lens.size(); ++i) {
      at[i] = total;
      total += lens[i];
    }
    std::string all(static_cast<std::size_t>(total), '\0');
    MPI_Allgatherv(host.data(), len, MPI_CHAR, all.data(), lens.data(), at.data(), MPI_CHAR, MPI_COMM_WORLD);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < lens.size(); ++i)
      names.push_back(all.substr(static_cast<std::size_t>(at[i]), static_cast<std::size_t>(lens[i])));
    names_ = told_apart(names);
  }

  std::string named(const std::vector<int>& rs) const {
    std::string s;
    for (std::size_t i = 0; i < rs.size(); ++i)
      s += (i == 0 ? "" : i + 1 == rs.size() ? " and " : ", ") + names_[static_cast<std::size_t>(rs[i])];
    return s;
  }

  void give_up(std::vector<int> missing, const std::string& why) {
    gave_up_ = true;
    missing_ = std::move(missing);
    why_ = why;
  }

  void lost(int r, int rc) {
    give_up({r}, names_[static_cast<std::size_t>(r)] + " is gone: " + mpi_error(rc));
  }

  // On the lead rank: a message of kind `t` from every other rank, into
  // `into` where it is not empty. False if the wait gave up (or this rank
  // was stopped), with the ranks that had not sent theirs.
  bool collect(int t, std::vector<std::string>& into) {
    std::vector<int> pending;
    for (int r = 1; r < n_; ++r) pending.push_back(r);
    while (!pending.empty()) {
      if (plat::stopped()) {
        give_up(pending, "stopped while " + named(pending) + " had not reported");
        return false;
      }
      for (auto it = pending.begin(); it != pending.end();) {
        int flag = 0;
        MPI_Status st;
        int rc = MPI_Iprobe(*it, t, MPI_COMM_WORLD, &flag, &st);
        if (rc == MPI_SUCCESS && flag) {
          int len = 0;
          MPI_Get_count(&st, MPI_CHAR, &len);
          std::string got(static_cast<std::size_t>(std::max(len, 0)), '\0');
          rc = MPI_Recv(got.data(), len, MPI_CHAR, *it, t, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          if (rc == MPI_SUCCESS) {
            if (!into.empty()) into[static_cast<std::size_t>(*it)] = std::move(got);
            last_ = steady::now();
            it = pending.erase(it);
            continue;
          }
        }
        if (rc != MPI_SUCCESS) {
          lost(*it, rc);
          return false;
        }
        ++it;
      }
      const steady::time_point now = steady::now();
      if (!pending.empty() && now > until_ && (after_last_.count() == 0 || now > last_ + after_last_)) {
        give_up(pending, named(pending) + (pending.size() > 1 ? " have" : " has") + " not reported in " +
                             seconds(now - begun_) + " of the run, past its bound (--run-timeout sets it)");
        return false;
      }
    }
    return true;
  }

  // On a rank other than the lead: waits for the request, or until this
  // rank is told to stop, by a signal (its launcher's, srun -K, mpirun)
  // or by the lead rank, or its own bound has passed: false then.
  bool done(MPI_Request& req) {
    for (;;) {
      if (plat::stopped()) {
        give_up({}, "");
        return false;
      }
      int flag = 0;
      int rc = MPI_Test(&req, &flag, MPI_STATUS_IGNORE);
      if (rc != MPI_SUCCESS) {
        lost(0, rc);
        why_ = names_[static_cast<std::size_t>(me_)] + ": " + why_;
        return false;
      }
      if (flag) return true;
      rc = MPI_Iprobe(0, end_tag, MPI_COMM_WORLD, &flag, MPI_STATUS_IGNORE);
      if (rc == MPI_SUCCESS && flag) {
        char none = 0;
        MPI_Recv(&none, 0, MPI_CHAR, 0, end_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
        told_ = true;
        give_up({}, "");
        return false;
      }
      if (has_until_ && steady::now() > until_) {
        give_up({0}, names_[static_cast<std::size_t>(me_)] + ": the lead host " + names_[0] +
                         " has not answered, long past the bound of a run (--run-timeout sets it)");
        return false;
      }
    }
  }

  // Each rank's wall clock against rank 0's: rank 0 reads its clock, asks,
  // and reads it again when the answer is back; the quickest round trip
  // gives the offset.
  void measure() {
    offsets_.assign(lead() ? static_cast<std::size_t>(n_) : 0, 0);
    for (int r = 1; r < n_; ++r) {
      std::int64_t best = -1;
      for (int k = 0; k < rounds; ++k) {
        std::int64_t t = 0;
        if (lead()) {
          const std::int64_t t0 = plat::wall_ns();
          MPI_Send(&t, 1, MPI_INT64_T, r, clock_tag, MPI_COMM_WORLD);
          MPI_Recv(&t, 1, MPI_INT64_T, r, clock_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          const std::int64_t t1 = plat::wall_ns();
          if (best < 0 || t1 - t0 < best) {
            best = t1 - t0;
            offsets_[static_cast<std::size_t>(r)] = clock_offset(t0, t, t1);
          }
        } else if (me_ == r) {
          MPI_Recv(&t, 1, MPI_INT64_T, 0, clock_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
          t = plat::wall_ns();
          MPI_Send(&t, 1, MPI_INT64_T, 0, clock_tag, MPI_COMM_WORLD);
        }
      }
      // Each rank is told its own, for its copies' checked data.
      if (lead())
        MPI_Send(&offsets_[static_cast<std::size_t>(r)], 1, MPI_INT64_T, r, offset_tag, MPI_COMM_WORLD);
      else if (me_ == r)
        MPI_Recv(&own_, 1, MPI_INT64_T, 0, offset_tag, MPI_COMM_WORLD, MPI_STATUS_IGNORE);
    }
  }

  int me_ = 0, n_ = 1;
  bool ran_ = false;
  std::vector<std::string> args_;
  std::vector<char*> ptrs_;
  std::vector<std::string> names_;
  std::vector<std::int64_t> offsets_;
  // The bound of the waits; on the others, from the lead rank's go.
  steady::time_point until_ = steady::time_point::max(), begun_{}, last_{};
  nanoseconds after_last_{0};
  bool has_until_ = false;
  // How the last wait ended.
  bool gave_up_ = false, told_ = false;
  std::vector<int> missing_;
  std::string why_;
  // What a wait given up on may still receive or send until the job
  // ends.
  std::int64_t go_ = 0;
  std::string mine_;
  std::int64_t own_ = 0;  // this rank's offset
};

}  // namespace

std::unique_ptr<hosts> open_hosts(int& argc, char**& argv) { return std::make_unique<ranks>(argc, argv); }

const char* program() { return "ravelor-sweep-mpi"; }

}  // namespace sweep
