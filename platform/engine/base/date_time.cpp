// Tick arithmetic on std::chrono's calendar types. The only call into the C library is localtime_r,
// asked for the UTC offset at a moment given as 64-bit seconds (which cover every year from 1 to
// 9999); no moment ever passes through a nanosecond clock, whose range ends in 1677 and 2262.
#include "platform/engine/base/date_time.h"

#include <cinttypes>
#include <cstdio>
#include <ctime>

namespace engine {
namespace {

using std::chrono::days;
using std::chrono::floor;
using std::chrono::local_days;
using std::chrono::seconds;
using std::chrono::sys_days;
using std::chrono::year_month_day;

// Moments are signed tick counts from 1970, as the chrono types hold them, and the two constants
// here shift them to and from counts that are 0 at the start of the year 1. Text becomes a set of
// fields in parseLocalDateTime, toLocalTime turns those fields into a count, and toDateTime splits
// a count again for formatDateTime. toLocal and toUtc cross between the two clocks through
// utcOffsetAt, which depends on the system's time-zone setting; the other functions are pure
// arithmetic on their arguments.
constexpr UtcTime kUtcYear1{sys_days{std::chrono::year{1} / std::chrono::January / 1}};
constexpr LocalTime kLocalYear1{local_days{std::chrono::year{1} / std::chrono::January / 1}};

// Reads exactly n decimal digits, with no sign or space, and refuses a field that runs past the
// end of the text. On failure `out` may hold a partial value, so the caller must discard it.
bool digits(std::string_view s, size_t pos, size_t n, int& out) {
  if (pos + n > s.size()) return false;
  out = 0;
  for (size_t i = pos; i < pos + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    out = out * 10 + (s[i] - '0');
  }
  return true;
}

}  // namespace

std::optional<LocalDateTime> parseLocalDateTime(std::string_view s) {
  LocalDateTime t;
  if (s.size() < 19 || s[4] != '-' || s[7] != '-' || (s[10] != 'T' && s[10] != 't' && s[10] != ' ') || s[13] != ':' ||
      s[16] != ':') {
    return std::nullopt;
  }
  if (!digits(s, 0, 4, t.year) || !digits(s, 5, 2, t.month) || !digits(s, 8, 2, t.day) || !digits(s, 11, 2, t.hour) ||
      !digits(s, 14, 2, t.minute) || !digits(s, 17, 2, t.second)) {
    return std::nullopt;
  }
  if (s.size() > 19) {
    // Fraction: a dot and 1 to 9 digits, nothing after.
    if (s[19] != '.' || s.size() == 20 || s.size() > 29) return std::nullopt;
    int fraction = 0;
    const size_t n = s.size() - 20;
    if (!digits(s, 20, n, fraction)) return std::nullopt;
    // Pads the fraction to nine digits: ".25" gives 25 with n = 2, and seven multiplications make
    // it 250000000 ns. The largest result, 999999999, still fits an int.
    for (size_t i = n; i < 9; ++i) fraction *= 10;
    t.nanosecond = fraction;
  }
  if (t.year < 1 || t.month < 1 || t.month > 12 || t.hour > 23 || t.minute > 59 || t.second > 59) return std::nullopt;
  const year_month_day ymd{std::chrono::year{t.year}, std::chrono::month{static_cast<unsigned>(t.month)},
                           std::chrono::day{static_cast<unsigned>(t.day)}};
  // Checks the day against the length of its month, leap years included: 2024-02-29 passes,
  // 2023-02-29 does not.
  if (!ymd.ok()) return std::nullopt;
  return t;
}

int64_t ticksSinceYear1(UtcTime t) { return (t - kUtcYear1).count(); }
int64_t ticksSinceYear1(LocalTime t) { return (t - kLocalYear1).count(); }
UtcTime utcFromTicks(int64_t ticks) { return kUtcYear1 + Ticks{ticks}; }
LocalTime localFromTicks(int64_t ticks) { return kLocalYear1 + Ticks{ticks}; }

LocalTime toLocalTime(const LocalDateTime& dt) {
  const local_days d{std::chrono::year{dt.year} / std::chrono::month{static_cast<unsigned>(dt.month)} /
                     std::chrono::day{static_cast<unsigned>(dt.day)}};
  return LocalTime{d} + std::chrono::hours{dt.hour} + std::chrono::minutes{dt.minute} + seconds{dt.second} +
         Ticks{dt.nanosecond / 100};
}

LocalDateTime toDateTime(LocalTime t) {
  // Rounds down rather than towards zero, so that the time of day, t - d, is not negative for
  // moments before 1970.
  const auto d = floor<days>(t);
  const year_month_day ymd{d};
  const std::chrono::hh_mm_ss<Ticks> hms{t - d};
  LocalDateTime out;
  out.year = static_cast<int>(ymd.year());
  out.month = static_cast<int>(static_cast<unsigned>(ymd.month()));
  out.day = static_cast<int>(static_cast<unsigned>(ymd.day()));
  out.hour = static_cast<int>(hms.hours().count());
  out.minute = static_cast<int>(hms.minutes().count());
  out.second = static_cast<int>(hms.seconds().count());
  out.nanosecond = static_cast<int>(hms.subseconds().count() * 100);
  return out;
}

Ticks utcOffsetAt(UtcTime t) {
  // Half a second before 1970 belongs to second -1; plain truncation would give 0 and ask for the
  // offset one second late.
  const std::time_t s = static_cast<std::time_t>(floor<seconds>(t).time_since_epoch().count());
  std::tm local{};
  if (localtime_r(&s, &local) == nullptr) return Ticks{0};
  return Ticks{static_cast<int64_t>(local.tm_gmtoff) * kTicksPerSecond};
}

LocalTime toLocal(UtcTime t) { return LocalTime{t.time_since_epoch()} + utcOffsetAt(t); }

UtcTime toUtc(LocalTime t) {
  const UtcTime asUtc{t.time_since_epoch()};
  // The offset is looked up by UTC moment, which is not known yet, so the first lookup treats the
  // local reading as UTC and the second uses the corrected guess. If a zone goes from +1 to +2
  // hours at 01:00 UTC, local 01:30 first finds +2 and guesses 23:30 of the day before; there the
  // offset is +1, which gives 00:30 UTC.
  const UtcTime guess = asUtc - utcOffsetAt(asUtc);
  return asUtc - utcOffsetAt(guess);
}

std::string formatDateTime(LocalTime t) {
  const LocalDateTime d = toDateTime(t);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", d.year, d.month, d.day, d.hour, d.minute, d.second);
  std::string out = buf;
  if (const int sub = d.nanosecond / 100; sub != 0) {
    std::snprintf(buf, sizeof buf, ".%07d", sub);
    out += buf;
  }
  return out;
}

std::string formatSpan(Ticks span) {
  int64_t t = span.count();
  const bool negative = t < 0;
  if (negative) t = -t;
  // Peels off the largest unit first and carries the remainder down: 900615000000 ticks give 1
  // day, then 1 hour, 1 minute, 1 second and 5000000 ticks, printed as "1.01:01:01.5000000".
  const int64_t d = t / kTicksPerDay;
  t %= kTicksPerDay;
  const int64_t h = t / (3600 * kTicksPerSecond);
  t %= 3600 * kTicksPerSecond;
  const int64_t m = t / (60 * kTicksPerSecond);
  t %= 60 * kTicksPerSecond;
  const int64_t s = t / kTicksPerSecond;
  const int64_t frac = t % kTicksPerSecond;
  // One formatted buffer: building the text piece by piece from a one-character string trips a false
  // -Wrestrict in GCC 12's inlined string copies.
  char days[32] = "";
  if (d != 0) std::snprintf(days, sizeof days, "%" PRId64 ".", d);
  char fraction[16] = "";
  if (frac != 0) std::snprintf(fraction, sizeof fraction, ".%07" PRId64, frac);
  char buf[96];
  std::snprintf(buf, sizeof buf, "%s%s%02" PRId64 ":%02" PRId64 ":%02" PRId64 "%s", negative ? "-" : "", days, h, m, s,
                fraction);
  return buf;
}

}  // namespace engine
