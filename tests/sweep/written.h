// A sweep's CSV rows and JSON lines as it writes them, of what the charts
// read, for the tests of the readers and the charts.
#pragma once

#include <algorithm>
#include <string>

#include "support/golden.h"
#include "sweep/csv.h"

namespace written {

// Rows as the sweep writes them, of the columns the charts read; the
// rest are left empty but what was asked: 100 iters (`asked`, the
// columns after the reads' and writes' latencies: "" for an earlier
// version's rows), and the columns after those empty.
inline const std::string later(static_cast<std::size_t>(sweep::csv_col::count) -
                                   static_cast<std::size_t>(sweep::csv_col::given_ramp) - 1,
                               ',');
inline const std::string unchecked = ",,,,,,,100,," + later;
inline std::string row(const std::string& seed, const std::string& devs, int copies, int repeat, const char* ops,
                       const char* kib, const char* p50, const char* p99, const char* p999, const char* status = "ok",
                       const std::string& asked = unchecked) {
  return "2024-03-05T14:07:09Z,node7,1.03,70,100,4096,0,25600," + seed + ",100," + devs + "," +
         std::to_string(copies) + "," + std::to_string(repeat) + ",0.5," + ops + "," + kib +
         ",0.4," + p50 + ",0.6," + p99 + "," + p999 + ",2.0,3.0,0.1,900.0,1100.0," + status + "," +
         (std::string(status) == "ok" ? "" : "\"it failed, so\"") + ",-," + std::string(10, ',') + asked + "\n";
}

// `r`, a row without quotes, with field `i` (from 0) set to `v`.
inline std::string with_field(const std::string& r, std::size_t i, const std::string& v) {
  std::size_t from = 0;
  for (std::size_t k = 0; k < i; ++k) from = r.find(',', from) + 1;
  const std::size_t to = std::min(r.find(',', from), r.find('\n', from));
  return r.substr(0, from) + v + r.substr(to);
}

// Two workloads, the second on two devices; repeats of a count with a
// spread; a failed run; the header again where another sweep appended.
inline const std::string fixture =
    sweep::csv_head() + row("7", "/d/a.img", 1, 1, "1000.000", "4000.000", "0.100000", "0.200000", "0.300000") +
    row("7", "/d/a.img", 1, 2, "1200.000", "4800.000", "0.110000", "0.220000", "0.330000") +
    row("7", "/d/a.img", 1, 3, "900.000", "3600.000", "0.090000", "0.180000", "0.270000") +
    row("7", "/d/a.img", 2, 1, "", "", "", "", "", "failed") +
    row("7", "/d/a.img", 2, 2, "2000.000", "8000.000", "0.100000", "0.400000", "0.500000") +
    sweep::csv_head() +
    row("\"rec,lat=1\"", "/d/a.img /d/b.img", 4, 1, "5000.000", "20000.000", "0.700000", "1.500000", "2.000000") +
    row("7", "/d/a.img", 4, 1, "2100.000", "8400.000", "0.300000", "0.900000", "1.200000") +
    row("\"rec,lat=1\"", "/d/a.img /d/b.img", 8, 1, "5100.000", "20400.000", "1.400000", "3.000000", "4.000000");

// A field as the sweep writes it when it must: quoted, quotes doubled.
inline std::string csv_quoted(const std::string& s) {
  std::string q = "\"";
  for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// A golden file of the sweep's tests, for expect_golden().
inline std::string golden(const char* name) { return std::string(GOLDEN_DIR) + "/" + name; }

// A JSON line as the sweep writes it, of what the time chart reads.
inline std::string jline(const std::string& dev, int copies, const std::string& status, const std::string& slots) {
  return "{\"args\":[\"70\",\"100\",\"4096\",\"0\",\"25600\",\"7\",\"100\"," + dev + "],\"copies\":" +
         std::to_string(copies) + ",\"status\":\"" + status + "\",\"series\":" + slots + "}\n";
}

// The first good run of each count of each workload, by workload in the
// order they appear and then by count; only the bins the run held whole.
inline const std::string jfixture =
    jline("\"/d/a.img\"", 2, "ok", "{\"slot_ms\":100.000000,\"whole\":3,\"ops_per_sec\":[150.000,150.000,50.000,20.000]}") +
    jline("\"/d/a.img\"", 2, "ok", "{\"slot_ms\":100.000000,\"whole\":1,\"ops_per_sec\":[1.000]}") +
    jline("\"/d/a.img\"", 1, "failed", "null") +
    jline("\"/d/a.img\"", 1, "ok", "{\"slot_ms\":50.000000,\"whole\":2,\"ops_per_sec\":[100.000,null]}") +
    jline("\"/d/a.img\"", 4, "ok", "null") +
    "\r\n" +
    jline("\"/d/x\\\"y\\nEOD\"", 8, "ok", "{\"slot_ms\":1000.000000,\"whole\":1,\"ops_per_sec\":[7.500]}");

// A script with the lines of its titles read as one.
inline std::string joined(std::string t) {
  for (std::size_t at; (at = t.find("\n ")) != std::string::npos;) t.erase(at, 2);
  return t;
}

}  // namespace written
