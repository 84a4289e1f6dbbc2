// The timed reward ladder on a real world and store: the first start, the waits at the ladder's
// edges, the end of the ladder, one grant per start, a clock set back, an unreadable stamp, cash
// saturation and the far ends of the calendar.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "game/monetisation/sys_string.h"
#include "game/monetisation/time_reward.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/application.h"
#include "platform/engine/core/world.h"
#include "platform/engine/store/prefs.h"
#include "tests/support/process_state.h"
#include "tests/support/time_zone.h"

namespace {

namespace keys = game::keys;
using engine::Prefs;

// Tests that need another moment override the clock again; the expected log lines spell this one
// out.
const engine::LocalTime kNow = engine::toLocalTime({2024, 5, 1, 9, 30, 0, 0});

// Rounding to the nearest tick matters because fractions such as 23/24 have no exact double;
// truncating could lose a tick and log 22:59:59 instead of 23:00:00.
engine::Ticks days(double d) { return engine::Ticks{std::llround(d * static_cast<double>(engine::kTicksPerDay))}; }

class TimedReward : public ::testing::Test {
 protected:
  // The ladder table also calls this by hand for each row, so it must work repeatedly without a
  // TearDown in between. The clock is set after the reset, so the reset cannot discard it.
  void SetUp() override {
    qvtest::resetProcessState();
    engine::Application::setLocalNowOverride(kNow);
  }
  void TearDown() override { engine::Application::reset(); }

  // A started reward component with its panel and seven icons, run for 3 s.
  game::TimeRewardTest& startReward(engine::World& world) {
    auto& panel = world.createObject("RewardPanel");
    // Panel and icons start switched off, so finding one on later proves that the component did
    // it.
    panel.setActive(false);
    auto& reward = world.createObject("Reward").addComponent<game::TimeRewardTest>();
    reward.rewardPanel = panel;
    for (int i = 0; i < 7; ++i) {
      auto& icon = world.createObject("Icon" + std::to_string(i));
      icon.setActive(false);
      reward.rewardIcon.emplace_back(icon);
    }
    // Three seconds carries the start past its two-second delay, so the check has already run when
    // this returns.
    world.runSeconds(3.0);
    return reward;
  }
  int litIcons(const game::TimeRewardTest& r) const {
    int n = 0;
    for (const auto& icon : r.rewardIcon) n += icon->activeSelf() ? 1 : 0;
    return n;
  }
  // A player who has collected `collected` rewards, the last one `ago` before now.
  void collected(int collected, engine::Ticks ago, int cash = 0) {
    Prefs::setInt(keys::kTotalRewardGet, collected);
    // A first start leaves this at 1, so the player counts as one who has started before.
    Prefs::setInt(keys::kOneTimeTime, 1);
    // A negative `ago` puts the stamp in the future: -2 days gives 2024-05-03 09:30.
    Prefs::setText(keys::kSysString, game::sysstring::encodeLocalMoment(kNow - ago));
    Prefs::setInt(keys::kTotalCash, cash);
  }

  // As a member, the zone is in place before SetUp and until after TearDown, so stamps are written
  // and read under the same rules. Its summer time also matters: 40 days before 1 May falls in
  // winter time, and the expected difference is still exactly 40 days because local clock readings
  // are subtracted, although only 39 days and 23 hours really passed.
  qvtest::ScopedTimeZone tz{"CET-1CEST,M3.5.0,M10.5.0/3"};
};

TEST_F(TimedReward, TheFirstStartPays500AndLightsIconZero) {
  engine::World world({40});
  game::TimeRewardTest& r = startReward(world);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 500);
  EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), 1);
  EXPECT_EQ(Prefs::getInt(keys::kOneTimeTime), 1);
  EXPECT_EQ(litIcons(r), 1);
  EXPECT_TRUE(r.rewardIcon[0]->activeSelf());
  EXPECT_TRUE(r.rewardPanel->activeSelf());
  EXPECT_EQ(game::sysstring::decodeToLocal(Prefs::getText(keys::kSysString)), kNow);
  EXPECT_TRUE(engine::LogSink::contains("oldDate: 2024-05-01 09:30:00"));
  EXPECT_TRUE(engine::LogSink::contains("Difference: 00:00:00"));
  EXPECT_TRUE(engine::LogSink::contains("REsult: 0"));
  r.closeReward();
  EXPECT_FALSE(r.rewardPanel->activeSelf());
}

// The two runs bracket the delay: nothing is paid at 1.9 s, and the 500 is there by 2.1 s. No
// icons are attached, so the grant must also cope with an empty icon list.
TEST_F(TimedReward, NothingBeforeTwoSecondsAfterTheStart) {
  engine::World world({40});
  auto& reward = world.createObject("Reward").addComponent<game::TimeRewardTest>();
  reward.rewardPanel = world.createObject("RewardPanel");
  world.runSeconds(1.9);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 0);
  world.runSeconds(0.2);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 500);
}

// The stored count is also the wait in days: count 3 pays nothing at 2.9 days and 800 at 3. Counts
// outside 0 to 6 pay nothing, however long the wait.
TEST_F(TimedReward, TheLadderPaysOnlyOnceItsWaitIsOver) {
  const struct {
    const char* name;
    int before;
    double daysAgo;
    int paid;  // 0: nothing
    const char* difference;
  } cases[] = {
      {"step 1 after 23 hours", 1, 23.0 / 24.0, 0, "Difference: 23:00:00"},
      {"step 1 after a day", 1, 1.0, 600, "Difference: 1.00:00:00"},
      {"step 3 after 2.9 days", 3, 2.9, 0, "Difference: 2.21:36:00"},
      {"step 3 after 3 days", 3, 3.0, 800, "Difference: 3.00:00:00"},
      {"step 3 after 40 days", 3, 40.0, 800, "Difference: 40.00:00:00"},
      {"step 6 after 6 days", 6, 6.0, 1500, "Difference: 6.00:00:00"},
      {"step 7 after a year", 7, 365.0, 0, "Difference: 365.00:00:00"},
      {"a count beyond the ladder", 9, 100.0, 0, "Difference: 100.00:00:00"},
      {"a negative count", -1, 100.0, 0, "Difference: 100.00:00:00"},
      {"a clock set back before the stamp", 0, -2.0, 0, "Difference: -2.00:00:00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears what the previous row stored and logged; otherwise an old "Difference" line could
    // satisfy this row's check.
    SetUp();
    collected(c.before, days(c.daysAgo), 1000);
    const std::string stampBefore = Prefs::getText(keys::kSysString);
    engine::World world({40});
    game::TimeRewardTest& r = startReward(world);
    EXPECT_TRUE(engine::LogSink::contains(c.difference));
    EXPECT_DOUBLE_EQ(r.daysSinceStamp, c.daysAgo);
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 1000 + c.paid);
    EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), c.paid != 0 ? c.before + 1 : c.before);
    EXPECT_EQ(r.rewardPanel->activeSelf(), c.paid != 0);
    if (c.paid != 0) {
      // The next wait counts from this collection.
      EXPECT_EQ(game::sysstring::decodeToLocal(Prefs::getText(keys::kSysString)), kNow);
    } else {
      // An unpaid start must leave the stamp alone. If it moved, a player opening the game at 2.9
      // days would have to wait three full days again.
      EXPECT_EQ(Prefs::getText(keys::kSysString), stampBefore);
    }
    const int count = Prefs::getInt(keys::kTotalRewardGet);
    // Icons show rewards collected, paid now or not, clamped to the seven that exist: a count of 9
    // lights seven and -1 lights none.
    EXPECT_EQ(litIcons(r), count < 0 ? 0 : std::min(count, 7));
  }
}

TEST_F(TimedReward, OneGrantPerStartHoweverLongTheWait) {
  collected(0, days(30), 0);
  {
    // The inner scope ends this world before the next start, while the stored prefs carry over.
    engine::World world({40});
    game::TimeRewardTest& r = startReward(world);
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 500);
    r.claimRewardFunc();  // called again by name in the same start
    world.runSeconds(60.0);
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 500);
    EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), 1);
  }
  // The next start checks again: a day is needed since the collection just made.
  engine::World world({40});
  startReward(world);
  // Thirty days had passed since the old stamp, but the grant moved it to now, so step 1 sees a
  // wait of zero.
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 500);
  engine::Application::setLocalNowOverride(kNow + days(1));
  engine::World later({40});
  startReward(later);
  // 500 from step 0 plus 600 from step 1.
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 1100);
  EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), 2);
}

TEST_F(TimedReward, AnUnreadableStampStopsTheStartAndTheWaitBeginsAgain) {
  Prefs::setInt(keys::kTotalRewardGet, 2);
  Prefs::setInt(keys::kOneTimeTime, 1);
  Prefs::setText(keys::kSysString, "yesterday");
  engine::World world({40});
  game::TimeRewardTest& r = startReward(world);
  EXPECT_FALSE(r.isInvoking());
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 0);
  EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), 2);
  // A readable stamp with the wait unfinished would still light two icons for this count; here the
  // start stops before that.
  EXPECT_EQ(litIcons(r), 0);
  EXPECT_FALSE(engine::LogSink::contains("REsult: 0"));
  bool reported = false;
  for (const engine::LogEntry& e : engine::LogSink::entries())
    reported |= e.level == engine::LogLevel::Error && e.text.find("not a signed 64-bit integer") != std::string::npos;
  EXPECT_TRUE(reported);
  // The bad text is replaced by the current moment, so the next start can read it; the count of 2
  // is kept and its wait runs from here.
  EXPECT_EQ(game::sysstring::decodeToLocal(Prefs::getText(keys::kSysString)), kNow);
}

TEST_F(TimedReward, CashStopsAtTheLargest32BitValue) {
  // Step 6 pays 1500 with room for only 100, so a plain 32-bit addition would overflow. The count
  // still moves on to 7.
  collected(6, days(6), std::numeric_limits<int32_t>::max() - 100);
  engine::World world({40});
  startReward(world);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(Prefs::getInt(keys::kTotalRewardGet), 7);
}

// The gap is nearly 9999 years, while a signed 64-bit count of nanoseconds reaches only about 292.
TEST_F(TimedReward, TheCalendarsFarEndsConvertWithoutOverflow) {
  // A stamp in the year 1 read on the last day of 9999, and the other way round.
  engine::Application::setLocalNowOverride(engine::toLocalTime({9999, 12, 31, 23, 0, 0, 0}));
  Prefs::setInt(keys::kTotalRewardGet, 3);
  Prefs::setInt(keys::kOneTimeTime, 1);
  Prefs::setText(keys::kSysString, game::sysstring::encodeLocalMoment(engine::toLocalTime({1, 1, 1, 0, 0, 0, 0})));
  {
    engine::World world({40});
    game::TimeRewardTest& r = startReward(world);
    EXPECT_TRUE(engine::LogSink::contains("oldDate: 0001-01-01 00:00:00"));
    // 3652058 whole days from 0001-01-01 to 9999-12-31, plus 23 hours, which is 0.958 of a day.
    EXPECT_NEAR(r.daysSinceStamp, 3652058.958, 0.001);
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 800);
  }
  // The grant above left a stamp at the end of 9999 and a count of 4, so this start sees a hugely
  // negative wait.
  engine::Application::setLocalNowOverride(engine::toLocalTime({1, 1, 2, 0, 0, 0, 0}));
  engine::World world({40});
  game::TimeRewardTest& r = startReward(world);
  EXPECT_LT(r.daysSinceStamp, -3652000.0);  // the clock is far behind the stamp: nothing
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 800);
}

}  // namespace
