// Runs of two copies, one good and one failed, whose rows the writers'
// tests spell out.
#pragma once

#include "record/record.h"
#include "sweep/result.h"
#include "sweep/timeline.h"

// A good run of 2 copies: reads of 100 and 300 us, writes of 1 ms, begun
// 250 us apart.
inline sweep::run_result good_run() {
  rec::record a, b;
  for (rec::record* r : {&a, &b}) {
    r->host = "node7";
    r->ok = true;
    r->read.ops = 2;
    r->read.bytes = 8192;
    r->read.lat.add(100000);
    r->read.lat.add(300000);
    r->write.ops = 1;
    r->write.bytes = 4096;
    r->write.lat.add(1000000);
  }
  a.clock = {0, 3000000000, 3001400000};
  b.clock = {0, 3000250000, 3002250000};
  // One copy found the second device's file system without direct I/O.
  a.transfers = {{"/s/x.img", rec::buffering::direct}, {"/s/y \"2\".img", rec::buffering::no_direct}};
  b.transfers = {{"/s/x.img", rec::buffering::direct}, {"/s/y \"2\".img", rec::buffering::direct}};
  sweep::run_result r;
  r.copies = 2;
  r.repeat = 1;
  r.time_ns = 1700000000LL * 1000000000;
  r.host = "node7";
  r.args = {"70", "100", "4096", "0", "25600", "7", "3", "/s/x.img", "/s/y \"2\".img"};
  r.ok = true;
  r.figs = {{{0.5, "0.500"}, {4000, "4000.000"}, {16000, "16000.000"}}};
  r.sum = rec::summarize({a, b});
  // 3 ms of CPU time for the 6 operations; a slot each of 1 ms, from
  // their begins.
  // 3 ms of CPU time for the 6 operations, 2 of it the user's, over two
  // copies' lives of 3 ms each, the busier copy 1.6 ms of its 3; a wait
  // each and 2 preemptions. The host's processors half busy, a tenth of
  // them beyond the copies.
  r.cpu_ns = 3000000;
  r.cpu = {2000000, 1000000, 6, 2, 2, 6000000, 1.6 / 3};
  r.machine = 0.5;
  r.beyond = 0.1;
  r.hosts_busy = {{"node7", 0.5, 0.1}};
  for (rec::record* c : {&a, &b}) {
    c->slot_ns = 1000000;
    c->slots = {{2, 1, 12288, 1400000, 1000000, rec::sparse_of(c->read.lat), rec::sparse_of(c->write.lat)}};
  }
  // Each copy's longest wait for an operation to complete.
  a.longest_gap_ns = 700000;
  b.longest_gap_ns = 1200000;
  r.line = sweep::timeline_of({a, b}, false);
  r.asked = {3, 0, 0};
  return r;
}

inline sweep::run_result failed_run() {
  sweep::run_result r = good_run();
  r.repeat = 2;
  r.ok = false;
  r.why = "1 of 2 copies of plomet.exe failed; copy 12 failed: x, \"y\"";
  return r;
}
