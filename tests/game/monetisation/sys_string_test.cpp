// "sysString": known values and round trips as a table (wrapped tick counts, years 1, 1600, 2300,
// 9999, a zone with summer time), and the texts that do not parse.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include "game/monetisation/sys_string.h"
#include "tests/support/time_zone.h"

namespace {

namespace ss = game::sysstring;
using engine::LocalDateTime;
using engine::toLocalTime;
using qvtest::ScopedTimeZone;

struct Known {
  const char* zone;
  LocalDateTime local;
  const char* text;  // the stored "sysString"
};

TEST(SysString, KnownValuesEncodeAndDecode) {
  const Known cases[] = {
      {"UTC0", {1, 1, 1, 0, 0, 0, 0}, "-9223372036854775808"},
      {"UTC0", {2024, 5, 1, 9, 30, 0, 0}, "-8584870510854775808"},
      {"UTC0", {1600, 1, 1, 0, 0, 0, 0}, "-8718777028854775808"},
      {"UTC0", {2300, 1, 1, 0, 0, 0, 0}, "-8497878148854775808"},
      {"UTC0", {9999, 12, 31, 23, 59, 59, 999999900}, "-6067993060854775809"},
      // Ten hours east of Greenwich, 05:00 on the first day is 19:00 UTC the day before the calendar
      // starts: the negative count is stored wrapped by 2^62.
      {"XST-10", {1, 1, 1, 5, 0, 0, 0}, "-4611686198427387904"},
      // Summer time: 12:00 local is 10:00 UTC.
      {"CET-1CEST,M3.5.0,M10.5.0/3", {2024, 7, 1, 12, 0, 0, 0}, "-8584817788854775808"},
  };
  for (const Known& c : cases) {
    ScopedTimeZone tz(c.zone);
    const engine::LocalTime t = toLocalTime(c.local);
    EXPECT_EQ(ss::encodeLocalMoment(t), c.text) << c.zone << " " << engine::formatDateTime(t);
    std::string error;
    const std::optional<engine::LocalTime> back = ss::decodeToLocal(c.text, &error);
    ASSERT_TRUE(back) << c.text << ": " << error;
    EXPECT_EQ(*back, t) << c.text << " came back as " << engine::formatDateTime(*back);
    const std::optional<ss::Stamp> stamp = ss::parse(c.text);
    ASSERT_TRUE(stamp);
    EXPECT_EQ(stamp->kind, ss::Kind::Local);
    EXPECT_LT(std::stoll(c.text), 0) << "the local-clock bit makes the text negative";
  }
}

TEST(SysString, RoundTripsAcrossTheCalendarInSeveralZones) {
  const LocalDateTime moments[] = {
      {1, 1, 1, 0, 0, 0, 0},
      {1, 1, 1, 23, 59, 59, 0},
      {1600, 2, 29, 12, 0, 0, 0},
      {1677, 9, 21, 0, 12, 43, 0},
      {1970, 1, 1, 0, 0, 0, 0},
      {2024, 3, 31, 1, 59, 59, 0},
      {2024, 10, 27, 3, 30, 0, 0},
      {2262, 4, 11, 23, 47, 17, 0},
      {2300, 6, 15, 8, 45, 30, 123456700},
      {9999, 12, 31, 0, 0, 0, 0},
      {9999, 12, 31, 23, 59, 59, 999999900},
  };
  for (const char* zone : {"UTC0", "XST-10", "YST+11", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0"}) {
    ScopedTimeZone tz(zone);
    for (const LocalDateTime& m : moments) {
      const engine::LocalTime t = toLocalTime(m);
      const std::string text = ss::encodeLocalMoment(t);
      std::string error;
      const std::optional<engine::LocalTime> back = ss::decodeToLocal(text, &error);
      ASSERT_TRUE(back) << zone << " " << engine::formatDateTime(t) << ": " << error;
      EXPECT_EQ(engine::formatDateTime(*back), engine::formatDateTime(t)) << zone << " " << text;
    }
  }
}

TEST(SysString, PureDecodingOfTheBits) {
  constexpr int64_t kCeiling = int64_t{1} << 62;
  const struct {
    int64_t value;
    ss::Stamp stamp;
  } cases[] = {
      {std::numeric_limits<int64_t>::min(), {0, ss::Kind::Local}},
      {ss::encodeLocalValue(-1), {-1, ss::Kind::Local}},
      {ss::encodeLocalValue(-engine::kTicksPerDay + 1), {-engine::kTicksPerDay + 1, ss::Kind::Local}},
      // Exactly one day below 2^62 is not unwrapped: only counts within one day are.
      {static_cast<int64_t>(static_cast<uint64_t>(kCeiling - engine::kTicksPerDay) | ss::kLocalBit),
       {kCeiling - engine::kTicksPerDay, ss::Kind::Local}},
      {638501526000000000, {638501526000000000, ss::Kind::Unspecified}},
      {static_cast<int64_t>(638501526000000000 | ss::kUtcKindBit), {638501526000000000, ss::Kind::Utc}},
      {-1, {-1, ss::Kind::Local}},
  };
  for (const auto& c : cases) EXPECT_EQ(ss::decodeValue(c.value), c.stamp) << c.value;
  for (int64_t ticks : {int64_t{0}, int64_t{1}, engine::kMaxCalendarTicks, -engine::kTicksPerDay + 1, int64_t{-5}}) {
    EXPECT_EQ(ss::decodeValue(ss::encodeLocalValue(ticks)).ticks, ticks) << ticks;
  }
}

TEST(SysString, TextsThatAreNotA64BitIntegerAreRefused) {
  for (const char* text :
       {"", "-", "abc", "12a", " 12", "12 ", "+12", "--1", "1e5", "1.5", "0x10", "9223372036854775808",
        "-9223372036854775809", "123456789012345678901", "\xef\xbc\x91\xef\xbc\x92"}) {
    std::string error;
    EXPECT_FALSE(ss::parse(text, &error)) << text;
    EXPECT_NE(error.find("not a signed 64-bit integer"), std::string::npos) << text << ": " << error;
    EXPECT_FALSE(ss::decodeToLocal(text)) << text;
  }
  EXPECT_TRUE(ss::parse("-0"));
  EXPECT_TRUE(ss::parse("9223372036854775807"));
}

TEST(SysString, MomentsOutsideTheCalendarAreRefused) {
  ScopedTimeZone tz("UTC0");
  // An unmarked count above 9999-12-31, and a local count far beyond it (not within a day of 2^62).
  for (const char* text : {"4611686018427387903", "-5223372036854775808", "3155378976000000000"}) {
    std::string error;
    EXPECT_FALSE(ss::decodeToLocal(text, &error)) << text;
    EXPECT_NE(error.find("outside the years 1 to 9999"), std::string::npos) << text << ": " << error;
  }
  // The last tick of the calendar, unmarked, is read as it stands.
  const std::optional<engine::LocalTime> last = ss::decodeToLocal("3155378975999999999");
  ASSERT_TRUE(last);
  EXPECT_EQ(engine::formatDateTime(*last), "9999-12-31 23:59:59.9999999");
}

}  // namespace
