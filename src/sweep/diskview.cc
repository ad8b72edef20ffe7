/*
 * Raw device counters are turned into rates, times and utilisation, then summed up over hosts and
 * written out as JSON or as notes for a reader. figures_of works on one device and picks the time
 * its counts are divided by; totals_of and disks_json both call it, so a device's own figures and
 * the totals rest on the same choice. A figure that cannot be had is carried as NaN and becomes
 * null in the JSON.
 */
#include "sweep/diskview.h"

#include <algorithm>

#include "record/json.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

double per(double a, double b) { return b > 0 ? a / b : std::nan(""); }

// JSON has no NaN or infinity, so a figure not known is written as null.
std::string fig(double v, int decimals) { return std::isfinite(v) ? num(v, decimals) : "null"; }

}  // namespace

// With a window of 1000 ms, 1010 ms busy is still within it and 1011 ms is not.
bool busy_outside(const disk_use& d, std::int64_t window_ns) {
  // The kernel counts busy time in its ticks: a few ms more is that.
  return static_cast<double>(d.n.busy_ms) > static_cast<double>(window_ns) / 1e6 + 10;
}

// A device busy for longer than the window must have worked outside it, so its counts are divided
// by the span where that is longer. With a window of 1 s, a span of 1.5 s and 1200 ms busy, the
// utilisation is 1200 of 1500 ms, 80%, where the window would have given 120%, cut to 100%. The
// times per request divide by requests and do not depend on this choice.
disk_figures figures_of(const disk_use& d, std::int64_t window_ns, std::int64_t span_ns) {
  const std::int64_t over = busy_outside(d, window_ns) && span_ns > window_ns ? span_ns : window_ns;
  const double s = static_cast<double>(over) / 1e9, ms = static_cast<double>(over) / 1e6;
  const plat::disk_counts& n = d.n;
  // Busy time is counted in the kernel's ticks: a device busy all the
  // window of a short run can be counted a tick longer than it, which is
  // no more than always busy.
  return {per(static_cast<double>(n.reads + n.writes), s), std::min(per(static_cast<double>(n.busy_ms) * 100, ms), 100.0),
          per(static_cast<double>(n.queue_ms), ms), per(static_cast<double>(n.read_ms), static_cast<double>(n.reads)),
          per(static_cast<double>(n.write_ms), static_cast<double>(n.writes)), over};
}

disk_totals totals_of(const std::vector<host_disks>& hosts) {
  disk_totals t;
  // `util` starts below any real share, so that -1 left at the end means no device gave one, as
  // distinct from a device that was idle at 0%.
  double ops = 0, queue = 0, reads = 0, writes = 0, read_ms = 0, write_ms = 0, rm = 0, wm = 0, util = -1;
  double issued = 0, done = 0, read_bytes = 0, copies_read = 0;
  for (const host_disks& h : hosts) {
    bool any = false;
    for (const disk_use& d : h.disks) {
      // Only the devices the I/O reaches first are summed: one further down could count the same
      // requests again.
      if (!d.first) continue;
      any = true;
      const disk_figures f = figures_of(d, h.window_ns, h.span_ns);
      ops += std::isfinite(f.ops_per_sec) ? f.ops_per_sec : 0;
      queue += std::isfinite(f.queue) ? f.queue : 0;
      if (std::isfinite(f.util_pct)) util = std::max(util, f.util_pct);
      reads += static_cast<double>(d.n.reads);
      writes += static_cast<double>(d.n.writes);
      read_ms += static_cast<double>(d.n.read_ms);
      write_ms += static_cast<double>(d.n.write_ms);
      rm += static_cast<double>(d.n.read_merges);
      wm += static_cast<double>(d.n.write_merges);
      read_bytes += static_cast<double>(d.n.read_sectors) * 512;
      done += static_cast<double>(d.n.reads + d.n.writes);
    }
    // A host with no such device adds nothing to what the copies issued or read either; otherwise
    // its requests would be set against other hosts' devices and skew issued_per_done and
    // from_cache.
    if (!any) continue;
    t.counted = true;
    issued += static_cast<double>(h.reads + h.writes);
    copies_read += static_cast<double>(h.read_bytes);
  }
  if (!t.counted) return t;
  t.ops_per_sec = ops;
  t.util_pct = util >= 0 ? util : std::nan("");
  t.queue = queue;
  // Summed times over summed requests, so busy devices weigh more: 10 reads in 10 ms and 90 in 270
  // ms give 2.8 ms, not the 2 ms that averaging 1 and 3 would.
  t.read_ms_per_op = per(read_ms, reads);
  t.write_ms_per_op = per(write_ms, writes);
  t.read_merges = rm;
  t.write_merges = wm;
  // Above 1 where the devices completed fewer requests than the copies issued: 800 issued and 200
  // done give 4. NaN where the devices completed none.
  t.issued_per_done = per(issued, done);
  // By bytes, not requests: the device's requests are larger than the
  // copies' where it reads ahead or merges, and fewer for that alone.
  t.from_cache = copies_read > 0 && read_bytes * 2 < copies_read;
  return t;
}

std::string disks_json(const std::vector<host_disks>& hosts) {
  using rec::json::quote;
  // Without counters from_cache is null rather than false, since nothing is known of where the
  // reads came from. The totals cover first devices only, while the list under each host has all
  // its devices, each marked by `first`.
  const disk_totals t = totals_of(hosts);
  std::string s = std::string("{\"counters\":") + (t.counted ? "true" : "false") +
                  ",\"from_cache\":" + (t.counted ? (t.from_cache ? "true" : "false") : "null") +
                  ",\"ops_per_sec\":" + fig(t.ops_per_sec, 3) + ",\"util_pct\":" + fig(t.util_pct, 3) +
                  ",\"queue\":" + fig(t.queue, 3) + ",\"read_ms_per_op\":" + fig(t.read_ms_per_op, 3) +
                  ",\"write_ms_per_op\":" + fig(t.write_ms_per_op, 3) + ",\"read_merges\":" + fig(t.read_merges, 0) +
                  ",\"write_merges\":" + fig(t.write_merges, 0) + ",\"issued_per_done\":" + fig(t.issued_per_done, 3) +
                  ",\"hosts\":[";
  for (std::size_t i = 0; i < hosts.size(); ++i) {
    const host_disks& h = hosts[i];
    s += (i ? ",{\"host\":" : "{\"host\":") + quote(h.host) + ",\"window_ms\":" + ms6(h.window_ns) +
         ",\"span_ms\":" + ms6(h.span_ns) + ",\"devices\":[";
    for (std::size_t k = 0; k < h.disks.size(); ++k) {
      const disk_use& d = h.disks[k];
      const plat::disk_counts& n = d.n;
      // over_ms gives the time these rates were divided by, so they can be worked out again from
      // the raw counts beside them.
      const disk_figures f = figures_of(d, h.window_ns, h.span_ns);
      s += (k ? ",{\"name\":" : "{\"name\":") + quote(d.name) + ",\"first\":" + (d.first ? "true" : "false") +
           ",\"busy_outside\":" + (busy_outside(d, h.window_ns) ? "true" : "false") +
           ",\"over_ms\":" + ms6(f.over_ns) +
           ",\"reads\":" + std::to_string(n.reads) + ",\"writes\":" + std::to_string(n.writes) +
           ",\"read_merges\":" + std::to_string(n.read_merges) + ",\"write_merges\":" + std::to_string(n.write_merges) +
           ",\"read_sectors\":" + std::to_string(n.read_sectors) +
           ",\"write_sectors\":" + std::to_string(n.write_sectors) + ",\"read_ms\":" + std::to_string(n.read_ms) +
           ",\"write_ms\":" + std::to_string(n.write_ms) + ",\"busy_ms\":" + std::to_string(n.busy_ms) +
           ",\"queue_ms\":" + std::to_string(n.queue_ms) + ",\"ops_per_sec\":" + fig(f.ops_per_sec, 3) +
           ",\"util_pct\":" + fig(f.util_pct, 3) + ",\"queue\":" + fig(f.queue, 3) +
           ",\"read_ms_per_op\":" + fig(f.read_ms_per_op, 3) + ",\"write_ms_per_op\":" + fig(f.write_ms_per_op, 3) +
           "}";
    }
    s += "],\"uncounted\":[";
    for (std::size_t k = 0; k < h.uncounted.size(); ++k) s += (k ? "," : "") + quote(h.uncounted[k]);
    s += "]}";
  }
  return s + "]}";
}

// Each note is a line of its own with its newline, and the result is empty where there is nothing
// to tell. Lists read as "1, 2 and 4"; "copy" is used only where the sole count is 1.
std::string disk_lines(const disk_notes& n) {
  std::string s;
  if (!n.cached.empty()) {
    std::string counts;
    for (std::size_t i = 0; i < n.cached.size(); ++i)
      counts += (i == 0 ? "" : i + 1 == n.cached.size() ? " and " : ", ") + std::to_string(n.cached[i]);
    s += "reads at " + counts + (n.cached.size() == 1 && n.cached[0] == 1 ? " copy" : " copies") +
         " were served from the system's cache, not the device: the device read less than half the bytes the "
         "copies read (the rows are marked from_cache)\n";
  }
  if (!n.uncounted.empty()) {
    std::string devs;
    for (std::size_t i = 0; i < n.uncounted.size(); ++i)
      devs += (i == 0 ? "" : i + 1 == n.uncounted.size() ? " and " : ", ") + n.uncounted[i];
    s += "no device counters for " + devs + " (no block device under it: tmpfs, FUSE, NFS; or Windows)\n";
  }
  return s;
}

}  // namespace sweep
