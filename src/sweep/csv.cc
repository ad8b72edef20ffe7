/*
 * Defines the sweep's CSV as one table, in which a column has its name, a writer from a row to
 * text and a reader from text back into a row. csv_head() and csv_row() walk that table in the
 * same order, so names and fields line up. The templates make the columns that differ only in the
 * member they reach, and the remaining ones are written out in the table. Code that takes a column
 * by csv_col relies on the table's order, which the static_asserts after it check while compiling.
 */
#include "sweep/csv.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "common/workload.h"
#include "record/record.h"
#include "sweep/judge.h"
#include "sweep/row.h"
#include "sweep/spell.h"

namespace sweep {

namespace {

// Quotes only a field that needs it, for a comma, a quote or a line's end within. A quote inside
// is doubled: a"b becomes "a""b".
std::string csv_field(const std::string& s) {
  if (s.find_first_of(",\"\r\n") == std::string::npos) return s;
  std::string q = "\"";
  for (const char c : s) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

// A field of what users typed or the system named, which a spreadsheet
// must not take for a formula: one that begins with = + - @, a tab or a
// carriage return gets a single quote in front (OWASP's advice on CSV
// injection); csv_field then quotes it as any field.
std::string defused(const std::string& s) {
  // Only the first character counts: "-x" becomes "'-x", while "a-x" stays. A text that already
  // has the quote begins with it and gets no second one, so writing it again does not change it.
  const bool formula = !s.empty() && std::string_view("=+-@\t\r").find(s[0]) != std::string_view::npos;
  return formula ? "'" + s : s;
}

// The figures of a good run: a failed one, or one a file told no
// latencies of, has none.
bool good(const row& r) { return r.ok && r.lat; }

// Latencies read back into, made where a column of them is read first.
rec::percentiles& made(std::optional<rec::percentiles>& p) { return p ? *p : p.emplace(); }

// Reads a whole number of 0 or more into a field of type T. The limit is INT64_MAX whatever T is,
// so that the value fits a signed 64-bit field; on false, out is left as it was.
template <class T>
bool whole(const std::string& s, T& out) {
  std::uint64_t v = 0;
  if (!rav::plain_number(s.c_str(), UINT64_MAX, v) || v > static_cast<std::uint64_t>(INT64_MAX)) return false;
  out = static_cast<T>(v);
  return true;
}

// A column of the workload, whose name comes from rav::fields, so that the CSV and the workload's
// own keys cannot drift apart. The text is kept as it stands, without a check here.
template <std::size_t i>
constexpr csv_column field() {
  // A row with a shorter workload writes an empty field instead of reading past its end.
  return {rav::fields[i].key, [](const row& r) { return i < r.workload.size() ? r.workload[i] : std::string(); },
          [](const std::string& s, row& r) {
            // Grows the workload up to this field, so the columns may be read in whatever order a
            // file has them; fields skipped on the way are empty.
            if (r.workload.size() <= i) r.workload.resize(i + 1);
            r.workload[i] = s;
            return true;
          },
          false, true};
}

// One of the driver's own figures, by its place in row::driver. The index is a template argument,
// so the lambdas have nothing to capture.
template <std::size_t i>
constexpr csv_column driver(const char* name, bool needed) {
  // Writes the text and not the number, so a figure read from a file goes out again without being
  // rounded once more.
  return {name, [](const row& r) { return good(r) ? r.driver[i].text : std::string(); },
          [](const std::string& s, row& r) {
            // Keeps both: the number for reckoning and the text for writing.
            r.driver[i] = {read_figure(s), s};
            return true;
          },
          true, needed};
}

template <std::uint64_t rec::percentiles::*q>
constexpr csv_column quantile(const char* name, bool needed) {
  // made() runs before the text is read, so reading one quantile brings the row's latencies into
  // being; the next columns then fill the same object.
  return {name, [](const row& r) { return good(r) ? ms6((*r.lat).*q) : std::string(); },
          [](const std::string& s, row& r) { return read_ms(s, made(r.lat).*q); }, true, needed};
}

// A direction's quantile: empty for a direction the run did not do.
template <std::optional<rec::percentiles> row::*d, std::uint64_t rec::percentiles::*q>
constexpr csv_column direction(const char* name) {
  // Asks for the direction's own latencies and not good(), so it does not depend on the latencies
  // of both together.
  return {name, [](const row& r) { return r.ok && r.*d ? ms6((*(r.*d)).*q) : std::string(); },
          [](const std::string& s, row& r) { return read_ms(s, made(r.*d).*q); }, true, false};
}

// Of checked runs: empty for others.
template <std::uint64_t rec::checks::*n>
constexpr csv_column check(const char* name) {
  // Reading does not touch verify.on: the verify_checked column alone sets it, and without it
  // these counts are not written again.
  return {name, [](const row& r) { return r.verify.on ? std::to_string(r.verify.*n) : std::string(); },
          [](const std::string& s, row& r) { return whole(s, r.verify.*n); }, false, false};
}

using pc = rec::percentiles;

// A CPU figure of a good run, times `scale` (100 for a share in %).
template <double cpu_figures::*f, int scale, int decimals>
constexpr csv_column cpu_col(const char* name) {
  // The row holds a share and the file a percentage where scale is 100: 0.25 is written as 25, and
  // the reader divides it back to 0.25. A figure that is not finite is left empty, as NaN stands
  // for not known.
  return {name, [](const row& r) { return good(r) && std::isfinite(r.cpu.*f) ? num(r.cpu.*f * scale, decimals) : ""; },
          [](const std::string& s, row& r) { return r.cpu.*f = read_figure(s) / scale, true; }, true, false};
}

// A figure's spread over the slots: empty where none were whole after
// the ramp.
template <spread variation::*f, double spread::*v>
constexpr csv_column varied(const char* name) {
  // n is the count of slots behind the spread; at 0 the figures mean nothing and the field stays
  // empty.
  return {name, [](const row& r) { return good(r) && (r.varied.*f).n ? num((r.varied.*f).*v, 3) : std::string(); },
          [](const std::string& s, row& r) {
            spread& x = r.varied.*f;
            x.*v = read_figure(s);
            // The columns made here do not carry n. A finite figure therefore raises it to at
            // least 1, which is enough for the writer to give the figure again, but after reading
            // n must not be taken for the number of slots.
            x.n = std::isfinite(x.*v) ? std::max<std::size_t>(x.n, 1) : x.n;
            return true;
          },
          true, false};
}

// A figure of the device's view: empty where a run's devices had no
// counters, or it tells none.
template <double disk_totals::*f, int decimals>
constexpr csv_column device(const char* name) {
  return {name,
          [](const row& r) {
            // Both tests are needed: counted speaks for the devices as a whole, while one figure
            // can be missing although others are there.
            return good(r) && r.dev.counted && std::isfinite(r.dev.*f) ? num(r.dev.*f, decimals) : std::string();
          },
          [](const std::string& s, row& r) {
            r.dev.*f = read_figure(s);
            // One finite figure is enough to mark the view as counted, and a later empty column
            // does not take the mark back.
            r.dev.counted = r.dev.counted || std::isfinite(r.dev.*f);
            return true;
          },
          true, false};
}

}  // namespace

// The workload is plain numbers (opts.cc): only the fields of free text
// could hold a formula.
constexpr csv_column csv_columns[] = {
    {"time", [](const row& r) { return utc(r.time_ns); },
     [](const std::string& s, row& r) { return read_utc(s, r.time_ns); }, false, false},
    {"host", [](const row& r) { return defused(r.host); },
     [](const std::string& s, row& r) { return r.host = s, true; }, false, false},
    {"version", [](const row& r) { return r.version; },
     [](const std::string& s, row& r) { return r.version = s, true; }, false, false},
    field<0>(), field<1>(), field<2>(), field<3>(), field<4>(), field<5>(), field<6>(),
    {"devices", [](const row& r) { return defused(devices_text(r)); },
     [](const std::string& s, row& r) { return r.devices = {s}, true; }, false, true},
    // A good row's count is checked apart, as a figure.
    {"copies", [](const row& r) { return std::to_string(r.copies); },
     [](const std::string& s, row& r) { return whole(s, r.copies); }, false, true},
    {"repeat", [](const row& r) { return std::to_string(r.repeat); },
     [](const std::string& s, row& r) { return whole(s, r.repeat); }, false, false},
    driver<0>("ms_per_op", false), driver<1>("ops_per_sec", true), driver<2>("kib_per_sec", true),
    // Nothing after a ramp the run ended within.
    {"lat_mean_ms", [](const row& r) { return good(r) && !r.in_ramp ? num(r.lat->mean / 1e6, 6) : std::string(); },
     [](const std::string& s, row& r) { return made(r.lat).mean = read_figure(s) * 1e6, true; }, true, false},
    quantile<&pc::p50>("lat_p50_ms", true), quantile<&pc::p90>("lat_p90_ms", false),
    quantile<&pc::p99>("lat_p99_ms", true), quantile<&pc::p999>("lat_p999_ms", true),
    quantile<&pc::p9999>("lat_p9999_ms", false),
    {"lat_max_ms", [](const row& r) { return good(r) && !r.in_ramp ? ms6(r.lat->max) : std::string(); },
     [](const std::string& s, row& r) { return read_ms(s, made(r.lat).max); }, true, false},
    {"begin_spread_ms", [](const row& r) { return good(r) ? ms6(r.begin_spread_ns) : std::string(); },
     [](const std::string& s, row& r) {
       // read_ms() fills an unsigned number but the row's field is signed, so the figure goes
       // through ns, and a text it refuses leaves the row as it was.
       std::uint64_t ns = 0;
       if (!read_ms(s, ns)) return false;
       r.begin_spread_ns = static_cast<std::int64_t>(ns);
       return true;
     },
     true, false},
    {"slowest_ops_per_sec", [](const row& r) { return good(r) ? num(r.slowest, 3) : std::string(); },
     [](const std::string& s, row& r) { return r.slowest = read_figure(s), true; }, true, false},
    {"fastest_ops_per_sec", [](const row& r) { return good(r) ? num(r.fastest, 3) : std::string(); },
     [](const std::string& s, row& r) { return r.fastest = read_figure(s), true; }, true, false},
    {"status", [](const row& r) { return std::string(r.ok ? "ok" : "failed"); },
     [](const std::string& s, row& r) { return r.ok = s == "ok", true; }, false, true},
    {"error", [](const row& r) { return defused(r.why); },
     [](const std::string& s, row& r) { return r.why = s, true; }, false, false},
    {"steady", [](const row& r) { return r.ok ? std::string(steady_text(r.steady)) : std::string(); },
     [](const std::string& s, row& r) {
       // Other text than yes and no, the empty field of a failed run among it, reads as too_short.
       r.steady = s == "yes" ? steadiness::yes : s == "no" ? steadiness::no : steadiness::too_short;
       return true;
     },
     true, false},
    {"cpu_us_per_op", [](const row& r) { return std::isfinite(r.cpu_us_per_op) ? num(r.cpu_us_per_op, 3) : ""; },
     [](const std::string& s, row& r) { return r.cpu_us_per_op = read_figure(s), true; }, false, false},
    direction<&row::read_lat, &pc::p50>("read_lat_p50_ms"), direction<&row::read_lat, &pc::p90>("read_lat_p90_ms"),
    direction<&row::read_lat, &pc::p99>("read_lat_p99_ms"), direction<&row::read_lat, &pc::p999>("read_lat_p999_ms"),
    direction<&row::read_lat, &pc::p9999>("read_lat_p9999_ms"),
    direction<&row::write_lat, &pc::p50>("write_lat_p50_ms"), direction<&row::write_lat, &pc::p90>("write_lat_p90_ms"),
    direction<&row::write_lat, &pc::p99>("write_lat_p99_ms"),
    direction<&row::write_lat, &pc::p999>("write_lat_p999_ms"),
    direction<&row::write_lat, &pc::p9999>("write_lat_p9999_ms"),
    {"verify_checked", [](const row& r) { return r.verify.on ? std::to_string(r.verify.checked) : ""; },
     [](const std::string& s, row& r) { return r.verify.on = whole(s, r.verify.checked); }, false, false},
    check<&rec::checks::unstamped>("verify_unstamped"), check<&rec::checks::corrupt>("verify_corrupt"),
    check<&rec::checks::misplaced>("verify_misplaced"), check<&rec::checks::stale>("verify_stale"),
    check<&rec::checks::untracked>("verify_untracked"),
    // What the user asked: the iters given, --seconds and --ramp (empty
    // where not given).
    {"given_iters", [](const row& r) { return std::to_string(r.asked.iters); },
     [](const std::string& s, row& r) { return whole(s, r.asked.iters); }, false, false},
    {"given_seconds", [](const row& r) { return r.asked.seconds > 0 ? std::to_string(r.asked.seconds) : ""; },
     [](const std::string& s, row& r) { return whole(s, r.asked.seconds); }, false, false},
    {"given_ramp", [](const row& r) { return r.asked.ramp > 0 ? std::to_string(r.asked.ramp) : ""; },
     [](const std::string& s, row& r) { return whole(s, r.asked.ramp); }, false, false},
    cpu_col<&cpu_figures::user, 100, 2>("cpu_user_pct"), cpu_col<&cpu_figures::sys, 100, 2>("cpu_sys_pct"),
    cpu_col<&cpu_figures::copy_most, 100, 2>("cpu_copy_max_pct"),
    cpu_col<&cpu_figures::voluntary_per_op, 1, 6>("cpu_voluntary_per_op"),
    cpu_col<&cpu_figures::involuntary_per_op, 1, 6>("cpu_involuntary_per_op"),
    cpu_col<&cpu_figures::machine, 100, 1>("host_busy_pct"),
    cpu_col<&cpu_figures::beyond, 100, 1>("host_busy_beyond_copies_pct"),
    varied<&variation::ops_per_sec, &spread::min>("slot_ops_min"),
    varied<&variation::ops_per_sec, &spread::max>("slot_ops_max"),
    varied<&variation::ops_per_sec, &spread::mean>("slot_ops_mean"),
    varied<&variation::ops_per_sec, &spread::sd>("slot_ops_sd"),
    varied<&variation::mib_per_sec, &spread::min>("slot_mib_min"),
    varied<&variation::mib_per_sec, &spread::max>("slot_mib_max"),
    varied<&variation::mib_per_sec, &spread::mean>("slot_mib_mean"),
    varied<&variation::mib_per_sec, &spread::sd>("slot_mib_sd"),
    {"longest_gap_ms", [](const row& r) { return good(r) && r.longest_gap_ns >= 0 ? ms6(r.longest_gap_ns) : ""; },
     [](const std::string& s, row& r) {
       // The writer leaves out a gap below 0, so the row's field has to be signed; the figure read
       // is unsigned and is turned over only once it has been read well.
       std::uint64_t ns = 0;
       if (!read_ms(s, ns)) return false;
       r.longest_gap_ns = static_cast<std::int64_t>(ns);
       return true;
     },
     true, false},
    device<&disk_totals::ops_per_sec, 3>("dev_ops_per_sec"), device<&disk_totals::util_pct, 3>("dev_util_pct"),
    device<&disk_totals::queue, 3>("dev_queue"), device<&disk_totals::read_ms_per_op, 3>("dev_read_ms_per_op"),
    device<&disk_totals::write_ms_per_op, 3>("dev_write_ms_per_op"),
    device<&disk_totals::read_merges, 0>("dev_read_merges"), device<&disk_totals::write_merges, 0>("dev_write_merges"),
    device<&disk_totals::issued_per_done, 3>("dev_issued_per_done"),
    {"dev_from_cache",
     [](const row& r) { return good(r) && r.dev.counted ? std::string(r.dev.from_cache ? "yes" : "no") : ""; },
     [](const std::string& s, row& r) { return r.dev.from_cache = s == "yes", true; }, true, false},
};
// Checks the table's length and csv_col's count apart, so a new column needs an entry in the
// table, one in csv_col and the new number here, or the build stops.
static_assert(std::size(csv_columns) == 74 && static_cast<std::size_t>(csv_col::count) == 74,
              "a name, a writer and a reader for each column");

// The places the reader takes by csv_col are the table's.
constexpr bool named(csv_col c, std::string_view n) { return n == csv_columns[static_cast<std::size_t>(c)].name; }
// An equal count does not show a swap or a shift. A column put in ahead of one of these in the
// table but not in csv_col moves its name off its place and stops the build.
static_assert(named(csv_col::copies, "copies") && named(csv_col::lat_mean_ms, "lat_mean_ms") &&
              named(csv_col::lat_p50_ms, "lat_p50_ms") && named(csv_col::lat_p99_ms, "lat_p99_ms") &&
              named(csv_col::lat_p999_ms, "lat_p999_ms") && named(csv_col::lat_max_ms, "lat_max_ms") &&
              named(csv_col::read_lat_p50_ms, "read_lat_p50_ms") &&
              named(csv_col::write_lat_p50_ms, "write_lat_p50_ms") &&
              named(csv_col::verify_checked, "verify_checked") && named(csv_col::given_iters, "given_iters") &&
              named(csv_col::given_seconds, "given_seconds") && named(csv_col::given_ramp, "given_ramp") &&
              named(csv_col::dev_ops_per_sec, "dev_ops_per_sec") && named(csv_col::dev_from_cache, "dev_from_cache"));

// csv_col::count is no column: it is one past the table's end and must not be given.
const char* col_name(csv_col c) { return csv_columns[static_cast<std::size_t>(c)].name; }

std::string csv_head() {
  std::string s;
  // An empty s marks the first column, which works because the names are not empty: the first name
  // goes in bare and the later ones after a comma.
  for (const csv_column& c : csv_columns) s += std::string(s.empty() ? "" : ",") + c.name;
  return s + "\n";
}

// Gives a field for every column, empty where the row has no figure, so a failed run's line has as
// many fields as a good one's.
std::string csv_row(const row& r) {
  std::string s;
  // The comma depends on the column's address and not on s being empty, as in csv_head(): a first
  // field can be empty text, and its comma would then be lost and the line shifted by one. The
  // quoting comes last, over what the writer has already put a single quote in front of.
  for (const csv_column& c : csv_columns) s += (&c == csv_columns ? "" : ",") + csv_field(c.put(r));
  return s + "\n";
}

}  // namespace sweep
