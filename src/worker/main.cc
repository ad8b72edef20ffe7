// plomet: one copy of ravelor's worker. It sets everything up, waits until
// every copy has been started, does its operations on the devices and ends;
// on success it prints nothing, the driver's line being the output.

#include "args.h"
#include "fill.h"
#include "gen.h"
#include "loop.h"
#include "platform/self.h"
#include "setup.h"

int main(int argc, char** argv) {
  // The start allowance counts from here, the copy's own start.
  const std::int64_t start_ns = plat::now_ns();
  const std::int64_t parent = plat::parent_id();

  plm::params p;
  std::string why;
  if (!plm::parse_params(argc, argv, p, why)) plm::fail(why);

  plm::targets ts;
  plm::setup_log log;
  std::uint32_t align = 4096;  // never less than a page, whatever the devices ask
  for (int i = 0; i < p.ndevs; ++i) {
    auto& t = ts[static_cast<std::size_t>(i)];
    t = plm::open_target(p, p.devs[static_cast<std::size_t>(i)], log);
    if (t.align > align) align = t.align;
  }

  auto block = [&] {
    plat::buffer b;
    if (plat::err e = plat::alloc(p.blksz, align, b); e != 0)
      plm::fail("no memory for a block of " + std::to_string(p.blksz) + " bytes: " + plat::err_text(e));
    return b;
  };
  plat::buffer rbuf = block();
  plat::buffer wbuf = block();
  const std::uint64_t key = plm::copy_key(p.seed, static_cast<std::uint64_t>(plat::self_id()));
  plm::fill_random(~key, wbuf.data(), wbuf.size());

  plm::wait_for_start(start_ns, parent);
  plm::recheck(p, ts);
  plm::run_ops(p, ts, rbuf, wbuf, key);
  return 0;
}
