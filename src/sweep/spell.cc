/*
 * Turns figures and moments into text and back. The exact paths, ms6() and the first half of
 * read_ms(), work in integers so that a nanosecond count survives the round trip; the others go
 * through double and the C library. num() deals with non-finite values before fixed() can see
 * them, and ms3() relies on that. utc() and read_utc() invert each other to the second with
 * integer date arithmetic, without the C library's time functions.
 */
#include "sweep/spell.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace sweep {

std::string fixed(double v, int decimals) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

std::string ms3(double ns) { return num(ns / 1e6, 3); }

std::string num(double v, int decimals) {
  if (std::isnan(v)) return "nan";
  if (std::isinf(v)) return v < 0 ? "-inf" : "inf";
  return fixed(v, decimals);
}

std::string ms6(std::int64_t ns) {
  const bool neg = ns < 0;
  // Negating in unsigned arithmetic keeps the lowest int64 value defined, where -ns would
  // overflow. For -1500000 the magnitude splits into 1 and 500000, printed "-1.500000".
  const std::uint64_t u = neg ? 0 - static_cast<std::uint64_t>(ns) : static_cast<std::uint64_t>(ns);
  char b[64];
  std::snprintf(b, sizeof b, "%s%llu.%06llu", neg ? "-" : "", static_cast<unsigned long long>(u / 1000000),
                static_cast<unsigned long long>(u % 1000000));
  return b;
}
std::string ms6(std::uint64_t ns) { return ms6(static_cast<std::int64_t>(ns)); }

bool read_ms(const std::string& text, std::uint64_t& ns) {
  // Six places or fewer read exactly, digit by digit, so that a figure
  // read back is the one written.
  const auto digit = [&](std::size_t k) { return k < text.size() && text[k] >= '0' && text[k] <= '9'; };
  std::size_t i = 0;
  std::uint64_t whole = 0, frac = 0;
  // The bound keeps whole below 10^13, so that whole * 1000000 still fits 64 bits. A longer number
  // stops the loop early, i falls short of the end, and the text goes to strtod instead.
  for (; digit(i) && whole < 1000000000000; ++i) whole = whole * 10 + static_cast<std::uint64_t>(text[i] - '0');
  std::size_t places = 0;
  if (i > 0 && i + 1 < text.size() && text[i] == '.' && digit(i + 1))
    for (++i; digit(i) && places < 6; ++i, ++places) frac = frac * 10 + static_cast<std::uint64_t>(text[i] - '0');
  if (i > 0 && i == text.size()) {
    // Pads the fraction to six places: "1.5" has frac 5 after one place, becomes 500000, and gives
    // 1500000 ns.
    for (; places < 6; ++places) frac *= 10;
    ns = whole * 1000000 + frac;
    return true;
  }
  const double ms = read_figure(text);
  // Written as negations so that NaN, which fails any comparison, is refused too. The upper limit
  // keeps llround within its range.
  if (!(ms >= 0) || !(ms * 1e6 < 9e18)) return false;
  ns = static_cast<std::uint64_t>(std::llround(ms * 1e6));
  return true;
}

double read_figure(const std::string& text) {
  // strtod converts nothing in an empty text and leaves end on the terminator, which would
  // otherwise pass as a valid 0.
  if (text.empty()) return std::nan("");
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  return *end == '\0' ? v : std::nan("");
}

std::string joined(const std::vector<std::string>& v, std::size_t from) {
  std::string s;
  for (std::size_t i = from; i < v.size(); ++i) s += (i > from ? " " : "") + v[i];
  return s;
}

std::string utc(std::int64_t ns) {
  // Whole seconds, rounded down, then the civil date of the day number.
  std::int64_t secs = ns / 1000000000;
  // Division truncates towards zero, so a negative remainder means one second too late: -1 ns
  // becomes second -1, which the next step turns into 23:59:59 of the day before.
  if (ns % 1000000000 < 0) --secs;
  std::int64_t days = secs / 86400, rest = secs % 86400;
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  // Days to year, month, day: Howard Hinnant's civil_from_days.
  const std::int64_t z = days + 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t d = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t m = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t y = yoe + era * 400 + (m <= 2 ? 1 : 0);
  char b[128];  // room for any 64-bit fields, though a date needs 21
  std::snprintf(b, sizeof b, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", static_cast<long long>(y),
                static_cast<long long>(m), static_cast<long long>(d),
                static_cast<long long>(rest / 3600), static_cast<long long>(rest / 60 % 60),
                static_cast<long long>(rest % 60));
  return b;
}

bool read_utc(const std::string& text, std::int64_t& ns) {
  static constexpr char form[] = "dddd-dd-ddTdd:dd:ddZ";
  if (text.size() != sizeof form - 1) return false;
  // Checking each position first means stoi below sees digits alone and cannot throw.
  for (std::size_t k = 0; k < text.size(); ++k)
    if (form[k] == 'd' ? !(text[k] >= '0' && text[k] <= '9') : text[k] != form[k]) return false;
  const auto n = [&](std::size_t at, std::size_t len) { return std::stoi(text.substr(at, len)); };
  const int y = n(0, 4), m = n(5, 2), d = n(8, 2), hh = n(11, 2), mm = n(14, 2), ss = n(17, 2);
  if (m < 1 || m > 12 || d < 1 || d > 31 || hh > 23 || mm > 59 || ss > 59) return false;
  // The day number of the civil date: Howard Hinnant's days_from_civil.
  const std::int64_t yy = y - (m <= 2 ? 1 : 0);
  const std::int64_t era = (yy >= 0 ? yy : yy - 399) / 400;
  const std::int64_t yoe = yy - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  const std::int64_t days = era * 146097 + doe - 719468;
  const std::int64_t secs = ((days * 24 + hh) * 60 + mm) * 60 + ss;
  if (secs > INT64_MAX / 1000000000 || secs < INT64_MIN / 1000000000) return false;  // past 2262
  ns = secs * 1000000000;
  return true;
}

}  // namespace sweep
