// Calendar moments as 64-bit counts of 100-nanosecond ticks since 00:00 on 1 January of the year 1,
// for every date from the year 1 to 9999, on the local clock or in UTC. Built on C++20's calendar
// types; the system's time-zone rules are asked only for the offset at a moment.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;
using UtcTime = std::chrono::sys_time<Ticks>;
using LocalTime = std::chrono::local_time<Ticks>;

inline constexpr int64_t kTicksPerSecond = 10'000'000;
inline constexpr int64_t kTicksPerDay = 86'400 * kTicksPerSecond;
// 9999-12-31 23:59:59.9999999 as a tick count; 0 is 0001-01-01 00:00.
inline constexpr int64_t kMaxCalendarTicks = 3'155'378'975'999'999'999;

// A wall-clock reading without a time zone, as `clock.override` holds it.
struct LocalDateTime {
  int year = 1;    // 1..9999
  int month = 1;   // 1..12
  int day = 1;     // 1..days in the month
  int hour = 0;    // 0..23
  int minute = 0;  // 0..59
  int second = 0;  // 0..59
  int nanosecond = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// `YYYY-MM-DDTHH:MM:SS` with an optional fraction of a second; a space may replace the `T`. No offset.
std::optional<LocalDateTime> parseLocalDateTime(std::string_view text);

// Ticks since 0001-01-01 00:00 of the moment's own clock, and back. Plain 64-bit arithmetic: no
// overflow anywhere in the years 1 to 9999 (nor far beyond).
int64_t ticksSinceYear1(UtcTime t);
int64_t ticksSinceYear1(LocalTime t);
UtcTime utcFromTicks(int64_t ticks);
LocalTime localFromTicks(int64_t ticks);

// The reading as a moment on the local clock (nanoseconds below 100 are dropped), and back.
LocalTime toLocalTime(const LocalDateTime& dt);
LocalDateTime toDateTime(LocalTime t);

// Local time minus UTC at the moment `t`, by the system's time-zone rules (TZ, else /etc/localtime).
Ticks utcOffsetAt(UtcTime t);
LocalTime toLocal(UtcTime t);
// The UTC moment a local reading stands for. A reading that occurs twice (clocks going back) is
// taken as the later of the two, one that never occurs (clocks going forward) with the offset in
// force just after the change.
UtcTime toUtc(LocalTime t);

// "2024-05-01 09:30:00", with ".fffffff" when the reading has a fraction of a second.
std::string formatDateTime(LocalTime t);
// A span as "[-][d.]hh:mm:ss[.fffffff]": "3.00:00:00", "02:51:07.5000000", "-1.00:00:00".
std::string formatSpan(Ticks span);

}  // namespace engine
