// Cash additions saturate at the 32-bit limits instead of wrapping.
#include <gtest/gtest.h>

#include <limits>

#include "game/progress/cash.h"
#include "game/progress/prefs_keys.h"
#include "platform/engine/store/prefs.h"

namespace {

// Tables check the pure arithmetic first, then the balance and payout functions run against
// preferences held in memory. Those later tests share the static Prefs state, so each resets it
// before seeding its own keys. They read the stored keys back as well as checking return values.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Cash, AdditionsStopAtTheLimits) {
  // Opposite signs cannot overflow, so kMin + kMax must give exactly -1, while kMax - 100 + 100
  // lands on the limit without passing it.
  const struct {
    int32_t balance, amount, expected;
  } cases[] = {
      {0, 500, 500},      {1000, -100, 900},     {kMax - 100, 100, kMax}, {kMax - 100, 1500, kMax}, {kMax, 1, kMax},
      {kMax, kMax, kMax}, {kMin + 5, -10, kMin}, {kMin, kMax, -1},        {-200, 1000, 800},
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::saturatingAdd(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
}

TEST(Cash, ProductsStopAtTheLimits) {
  // kMax / 10 + 1 is 214748365, and ten times that is 2147483650, just 3 above kMax.
  const struct {
    int32_t a, b, expected;
  } cases[] = {{17, 10, 170}, {0, 10, 0}, {kMax / 10 + 1, 10, kMax}, {kMax, kMax, kMax}, {kMin, 2, kMin}, {-3, 10, -30}};
  for (const auto& c : cases) EXPECT_EQ(game::saturatingMultiply(c.a, c.b), c.expected) << c.a << " x " << c.b;
}

TEST(Cash, AddCashWritesTheSaturatedBalance) {
  engine::Prefs::resetInMemory();
  engine::Prefs::setInt(game::keys::kTotalCash, kMax - 200);
  EXPECT_EQ(game::addCash(1500), kMax);
  EXPECT_EQ(engine::Prefs::getInt(game::keys::kTotalCash), kMax);
  engine::Prefs::setInt(game::keys::kTotalCash, 10);
  EXPECT_EQ(game::addCash(500), 510);
  EXPECT_EQ(engine::Prefs::getInt(game::keys::kTotalCash), 510);
}

}  // namespace

namespace {

using engine::Prefs;
namespace keys = game::keys;

TEST(Cash, ANegativeBalanceCountsAsZeroAndIsLeftAloneUntilTheCashChanges) {
  Prefs::resetInMemory();
  Prefs::setInt(keys::kTotalCash, -500);
  EXPECT_EQ(game::cashBalance(), 0);
  EXPECT_EQ(game::cashText(), "0");
  // Must precede addCash, which overwrites the key: reading the balance leaves the stored -500
  // alone.
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), -500);
  // The sum starts from 0, not -500, so the result is 100 rather than -400.
  EXPECT_EQ(game::addCash(100), 100);
  EXPECT_EQ(Prefs::getInt(keys::kTotalCash), 100);
}

TEST(Cash, AMissionPayoutUnlocksTheNextMissionOnlyFromTheNewestOne) {
  // A level at or above the unlocked one stores level + 1, so 5 gives 6; replaying 3 with 7
  // unlocked keeps 7 but still pays.
  const struct {
    const char* name;
    int unlocked, level, cash;
    int unlockedAfter, cashAfter;
  } cases[] = {
      {"newest", 3, 3, 50, 4, 250},
      {"past_the_newest", 3, 5, 0, 6, 200},
      {"replay", 7, 3, 1000, 7, 1200},
      {"near_the_top", 0, 0, kMax - 1, 1, kMax},
      {"negative_balance", 0, 0, -300, 1, 200},
  };
  for (const auto& c : cases) {
    Prefs::resetInMemory();
    Prefs::setInt(keys::kLevelUnlocked, c.unlocked);
    Prefs::setInt(keys::kTotalCash, c.cash);
    EXPECT_EQ(game::payMissionCompletion(c.level, 200), c.cashAfter) << c.name;
    EXPECT_EQ(Prefs::getInt(keys::kLevelUnlocked), c.unlockedAfter) << c.name;
    EXPECT_EQ(Prefs::getInt(keys::kTotalCash), c.cashAfter) << c.name;
  }
}

}  // namespace
