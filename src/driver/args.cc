#include "driver/args.h"

#include <cstdio>

#include "common/line.h"
#include "common/workload.h"
#include "driver/fail.h"

namespace rav {

bool read_num(const char* s, std::int32_t& out) {
  // The same white space as isspace() in the C locale.
  while (*s == ' ' || (*s >= '\t' && *s <= '\r')) ++s;
  bool neg = false;
  if (*s == '+' || *s == '-') neg = *s++ == '-';
  constexpr std::int64_t limit = std::int64_t{1} << 31;  // |INT32_MIN|
  std::int64_t v = 0;
  for (; *s >= '0' && *s <= '9'; ++s) {
    v = v * 10 + (*s - '0');
    if (v > limit) return false;  // stop before it can overflow
  }
  if (neg) v = -v;
  if (v > INT32_MAX) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

args_verdict check_args(int argc, const char* const* argv, run_params& p) {
  int n = argc - 1;
  if (n < min_args || n > max_args) return args_verdict::usage;

  if (!read_num(argv[numprocs_at], p.numprocs)) return args_verdict::numprocs_range;
  if (p.numprocs > maxprocs) return args_verdict::too_many;
  if (!read_num(argv[arg_at(fid::iters)], p.iters)) return args_verdict::iters_range;
  if (!read_num(argv[arg_at(fid::blksz)], p.blksz)) return args_verdict::blksz_range;
  p.total_ios = std::int64_t{p.iters} * p.numprocs;

  // The worker gets everything but numprocs, in the same order.
  int k = 0;
  p.worker_args[k++] = worker_file;
  for (int i = 1; i <= n; ++i)
    if (i != numprocs_at) p.worker_args[k++] = argv[i];
  p.worker_argc = k;
  p.worker_args[k] = nullptr;
  return args_verdict::ok;
}

const char* worker_arg_name(int at) {
  if (at == 0) return worker_file;
  return at > 0 && at <= workload_fields ? fields[at - 1].name : "dev";
}

namespace {

// What an argument with fault `f` would suffer on its way to the copies.
const char* lost_text(plat::passage::fault f) {
  using F = plat::passage::fault;
  switch (f) {
    case F::empty:
      return "is empty, which would drop it from plomet.exe's command line";
    case F::blank:
      return "has a blank, which would split it in plomet.exe's command line";
    case F::tab:
      return "has a tab, which would split it in plomet.exe's command line";
    case F::quote:
      return "has a double quote, which would change how plomet.exe's command line is split";
    case F::none:
    case F::too_long:
      break;
  }
  return "";
}

// False, with the line that says why, if a copy would not get every
// argument as it is. With no copy to start there is nothing to pass.
bool passes(const run_params& p) {
  if (p.numprocs < 1) return true;
  const plat::passage g = plat::check_passage(p.worker_args.data());
  switch (g.f) {
    case plat::passage::fault::none:
      return true;
    case plat::passage::fault::too_long:
      std::printf(
          "%splomet.exe's command line would be %zu characters, more than the %zu the "
          "system takes, quitting\n",
          error_lead, g.len, g.max);
      return false;
    default:
      std::printf("%s%s \"%s\" %s, quitting\n", error_lead, worker_arg_name(g.at),
                  p.worker_args[static_cast<std::size_t>(g.at)], lost_text(g.f));
      return false;
  }
}

}  // namespace

run_params parse_args(int argc, const char* const* argv) {
  run_params p;
  switch (check_args(argc, argv, p)) {
    case args_verdict::ok:
      if (passes(p)) return p;
      break;
    case args_verdict::usage:
      std::printf("Ravelor Version 1.03\n");
      std::printf("usage: ravelor.exe %s <numprocs> <dev> [devs...]\n", field_names().c_str());
      break;
    case args_verdict::numprocs_range:
      std::printf("%snumprocs out of range, quitting\n", error_lead);
      break;
    case args_verdict::too_many:
      std::printf("%snumprocs greater than %d, quitting\n", error_lead, maxprocs);
      break;
    case args_verdict::iters_range:
      std::printf("%siters out of range, quitting\n", error_lead);
      break;
    case args_verdict::blksz_range:
      std::printf("%sblksz out of range, quitting\n", error_lead);
      break;
  }
  fail_exit();
}

}  // namespace rav
