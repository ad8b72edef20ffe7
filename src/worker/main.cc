// plomet: one copy of ravelor's worker. It sets everything up, waits until
// the moment all copies of the run begin, does its operations on the
// devices and ends; on success it prints nothing, the driver's line being
// the output. Every step says what went wrong; this is the one place that
// reports it and ends the copy.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/board.h"
#include "platform/host.h"
#include "platform/self.h"
#include "common/run.h"
#include "common/workload.h"
#include "worker/fill.h"
#include "worker/ops.h"
#include "worker/start.h"
#include "worker/loop.h"
#include "worker/recorder.h"
#include "worker/message.h"
#include "worker/setup.h"
#include "worker/verify.h"

namespace {

// This copy's record, where one is asked for; its failures go into it too.
plm::recorder records;

// "plomet.exe: <why>" on standard error, status 1; the record keeps its
// text as it is.
[[noreturn]] void fail(const std::string& why) {
  plm::message(why);
  std::string not_written;
  if (records.is_open() && !records.finish(why, not_written))
    plm::message(not_written);
  plat::end_now(1);
}

}  // namespace

int main(int argc, char** argv) {
  // Before anything is opened: a device must never become the standard
  // error the messages go to.
  plat::keep_std_open();
  // Asked what it is, it says so and does nothing else.
  if (const std::string a = rav::plain_answer(argc, argv, rav::worker_file, RAVELOR_VERSION); !a.empty()) {
    std::fputs(a.c_str(), stdout);
    return 0;
  }
  // The copy's own start, the bound of its start moment when the driver's
  // start cannot be told finer.
  const std::int64_t start_ns = plat::now_ns();
  const std::int64_t parent = plat::parent_id();
  // A copy outliving its driver would go on loading the devices unmeasured.
  plat::end_with_parent(parent);
  // The run's copies tell each other their starts: the first one's is the
  // run's.
  const plat::parent_info pi = plat::parent_start();
  plat::start_board board;
  if (plm::by_driver(pi))
    if (const std::string note = board.tell(pi.run, start_ns); !note.empty())
      plm::message(note);

  std::string why;
  // Opened first, so that a folder that cannot take the record fails the
  // copy before any I/O, and every later failure is recorded.
  if (const char* dir = std::getenv(rec::records_env); dir && *dir) {
    std::int64_t slot_ns = 0;
    if (!plm::slot_width(std::getenv(rec::slot_env), slot_ns, why)) fail(why);
    if (!records.open(dir, argc, argv, start_ns, slot_ns, why)) fail(why);
  }

  // Checked data, where the environment asks for it.
  bool verified = false;
  if (!plm::verify_wanted(std::getenv(rec::verify_env), verified, why)) fail(why);
  records.r().verify.on = verified;
  // Its host's clock against the lead host's, in a sweep of many hosts.
  std::int64_t clock_off = 0;
  if (verified && !plm::clock_offset(std::getenv(rec::clock_env), clock_off, why)) fail(why);

  rav::workload p;
  if (!rav::read_workload(argc, argv, p, why)) fail(why);
  if (verified && p.blksz % plm::sector_size != 0)
    fail(std::string(rec::verify_env) + "=1 checks whole sectors: blksz " +
         std::to_string(p.blksz) + " is not a multiple of " + std::to_string(plm::sector_size));
  // The record's room, once its size is bounded, before any I/O.
  if (records.is_open() && !records.reserve(p.iters, why)) fail(why);

  plm::targets ts;
  plm::setup_log log;
  std::uint32_t align = 4096;  // never less than a page, whatever the devices ask
  for (int i = 0; i < p.ndevs; ++i) {
    auto& t = ts[static_cast<std::size_t>(i)];
    if (!plm::open_target(p, p.devs[static_cast<std::size_t>(i)], verified, log, t, why))
      fail(why);
    records.r().transfers.push_back({t.name, t.how});
    if (t.align > align) align = t.align;
  }

  // Only the buffers the workload uses: a block may be gigabytes.
  auto block = [&](bool used, const char* what) {
    plat::buffer b;
    if (!used) return b;
    if (plat::err e = plat::alloc(p.blksz, align, b); e != 0)
      fail(std::string("no memory for a ") + what + " buffer of " + std::to_string(p.blksz) +
                " bytes: " + plat::err_text(e));
    return b;
  };
  plat::buffer rbuf = block(p.read_pct > 0, "read");
  plat::buffer wbuf = block(p.read_pct < 100, "write");
  const std::uint64_t key = plm::copy_key(p.seed, static_cast<std::uint64_t>(plat::self_id()));
  if (wbuf.size()) plm::fill_random(~key, wbuf.data(), wbuf.size());
  // The last writes of as many blocks as the range holds on every device,
  // up to the bound; none for a copy that only reads.
  std::unique_ptr<plm::verifier> verif;
  if (verified)
    verif = std::make_unique<plm::verifier>(
        plm::writer_tag(plat::host_name(), plat::self_id(), start_ns),
        wbuf.size() ? (p.end_blk - p.begin_blk) * static_cast<std::uint64_t>(p.ndevs) : 0);

  std::int64_t moment_ns = 0;
  if (!plm::wait_for_start(start_ns, pi, board, parent, log, moment_ns, why)) fail(why);
  // The run's moment on the wall clock (the lead host's), which every
  // copy's stamps carry.
  if (verif) verif->self.run = plat::wall_ns() - plat::now_ns() + moment_ns - clock_off;
  if (!plm::recheck(p, ts, why)) fail(why);
  const bool ran = plm::run_ops(p, ts, rbuf, wbuf, key, why,
                                records.is_open() ? &records : nullptr, verif.get());
  // Said whether the copy ran to its end or not, record or none: the
  // driver's line says nothing of it.
  if (verif)
    if (const std::string less = plm::unchecked_line(verif->c); !less.empty())
      plm::message(less);
  if (!ran) fail(why);
  if (records.is_open() && !records.finish("", why)) fail(why);
  // The driver's figures run until the last copy has ended.
  plat::end_now(0);
}
