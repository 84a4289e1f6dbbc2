// Calendar ticks: known counts for the years 1 to 9999, conversions both ways, the UTC offset by the
// time-zone rules, and the texts of moments and spans.
#include <gtest/gtest.h>

#include "platform/engine/base/date_time.h"
#include "tests/support/time_zone.h"

namespace {

using engine::LocalDateTime;

// Each row is checked in both directions, so an error in one conversion can't hide behind the same
// error in the other. A tick is 100 ns, which is why the last moment ends in 999999900 ns: that is
// the last whole tick of the second.
TEST(DateTime, KnownTickCountsAndBack) {
  const struct {
    LocalDateTime dt;
    int64_t ticks;
  } cases[] = {
      {{1, 1, 1, 0, 0, 0, 0}, 0},
      {{1, 1, 2, 0, 0, 0, 0}, engine::kTicksPerDay},
      {{1600, 1, 1, 0, 0, 0, 0}, 504595008000000000},
      {{1677, 9, 21, 0, 12, 43, 0}, 529122247630000000},  // just before a nanosecond clock's range
      {{1970, 1, 1, 0, 0, 0, 0}, 621355968000000000},
      {{2024, 5, 1, 9, 30, 0, 0}, 638501526000000000},
      {{2262, 4, 12, 0, 0, 0, 0}, 713589696000000000},  // just past it
      {{2300, 1, 1, 0, 0, 0, 0}, 725493888000000000},
      {{9999, 12, 31, 23, 59, 59, 999999900}, engine::kMaxCalendarTicks},
  };
  for (const auto& c : cases) {
    const engine::LocalTime t = engine::toLocalTime(c.dt);
    EXPECT_EQ(engine::ticksSinceYear1(t), c.ticks) << c.dt.year;
    EXPECT_EQ(engine::toDateTime(engine::localFromTicks(c.ticks)), c.dt) << c.ticks;
    // UTC moments use the same count, and no zone offset may slip in on the way there and back.
    EXPECT_EQ(engine::ticksSinceYear1(engine::utcFromTicks(c.ticks)), c.ticks);
  }
}

TEST(DateTime, LocalAndUtcByTheZoneRules) {
  // Fixes the zone so the machine's own setting has no effect: one hour ahead of UTC, two from the
  // last Sunday in March to the last Sunday in October. In this notation the sign is reversed, so
  // -1 means ahead.
  qvtest::ScopedTimeZone tz("CET-1CEST,M3.5.0,M10.5.0/3");
  const struct {
    LocalDateTime local;
    int offsetHours;
  } cases[] = {
      {{1, 1, 1, 0, 30, 0, 0}, 1},    {{1600, 1, 15, 12, 0, 0, 0}, 1}, {{2024, 1, 15, 8, 0, 0, 0}, 1},
      {{2024, 7, 15, 8, 0, 0, 0}, 2}, {{2300, 7, 1, 0, 0, 0, 0}, 2},   {{9999, 12, 31, 23, 0, 0, 0}, 1},
  };
  for (const auto& c : cases) {
    const engine::LocalTime local = engine::toLocalTime(c.local);
    const engine::UtcTime utc = engine::toUtc(local);
    // The first row is 00:30 on the first day of year 1, whose UTC moment lies half an hour before
    // tick 0. The count must be able to go negative there.
    EXPECT_EQ(engine::ticksSinceYear1(local) - engine::ticksSinceYear1(utc),
              c.offsetHours * 3600 * engine::kTicksPerSecond)
        << engine::formatDateTime(local);
    EXPECT_EQ(engine::toLocal(utc), local) << engine::formatDateTime(local);
  }
  // Clocks going back at 03:00 on 2024-10-27: 02:30 happens twice and is taken as the later one.
  const engine::UtcTime twice = engine::toUtc(engine::toLocalTime({2024, 10, 27, 2, 30, 0, 0}));
  // As summer time, 02:30 would be 00:30 UTC; the later one, in winter time, is 01:30. The UTC
  // count is wrapped as a local time just so it prints without being converted back.
  EXPECT_EQ(engine::formatDateTime(engine::LocalTime{twice.time_since_epoch()}), "2024-10-27 01:30:00");
}

TEST(DateTime, Texts) {
  EXPECT_EQ(engine::formatDateTime(engine::toLocalTime({2024, 5, 1, 9, 30, 0, 0})), "2024-05-01 09:30:00");
  EXPECT_EQ(engine::formatDateTime(engine::toLocalTime({1, 1, 1, 0, 0, 0, 0})), "0001-01-01 00:00:00");
  EXPECT_EQ(engine::formatDateTime(engine::toLocalTime({9999, 12, 31, 23, 59, 59, 999999900})),
            "9999-12-31 23:59:59.9999999");
  // Days appear before a dot only when there are any, and the fraction has seven digits or is left
  // out. The minus sign stands before the whole text: minus 90 s and one tick reads
  // -00:01:30.0000001.
  const struct {
    int64_t ticks;
    const char* text;
  } spans[] = {
      {0, "00:00:00"},
      {engine::kTicksPerSecond / 2, "00:00:00.5000000"},
      {3 * engine::kTicksPerDay, "3.00:00:00"},
      {2 * engine::kTicksPerDay + 21 * 3600 * engine::kTicksPerSecond + 36 * 60 * engine::kTicksPerSecond,
       "2.21:36:00"},
      {-engine::kTicksPerDay, "-1.00:00:00"},
      {-(90 * engine::kTicksPerSecond + 1), "-00:01:30.0000001"},
      {engine::kMaxCalendarTicks, "3652058.23:59:59.9999999"},
  };
  // The ticks are added to the failure message because the same wrong text could come from several
  // rows.
  for (const auto& s : spans) EXPECT_EQ(engine::formatSpan(engine::Ticks{s.ticks}), s.text) << s.ticks;
}

}  // namespace
