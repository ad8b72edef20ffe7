/*
 * Builds the key and labels that tell which series a row belongs to.
 */
#include "sweep/asked.h"

#include "common/workload.h"

namespace sweep {

asked asked_of(const row& r) {
  asked a;
  a.fields = r.workload;
  // Shorter rows are padded with empty strings, so the loop below can index each field.
  a.fields.resize(rav::workload_fields);
  a.devices = devices_text(r);
  constexpr std::size_t at_iters = rav::at(rav::fid::iters);
  for (std::size_t k = 0, n = 0; k < rav::workload_fields; ++k)
    if (k != at_iters) a.key += (n++ ? " " : "") + a.fields[k];
  if (!r.told) return a;
  const std::string iters = std::to_string(r.asked.iters);
  const std::string seconds = r.asked.seconds > 0 ? std::to_string(r.asked.seconds) : "";
  a.given = " " + iters + (seconds.empty() ? "" : " for " + seconds + " s");
  a.key += a.given;
  // Emptied only after the key is built.
  a.fields[at_iters] = seconds.empty() ? iters : "";
  return a;
}

}  // namespace sweep
