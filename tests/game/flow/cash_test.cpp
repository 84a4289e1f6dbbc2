// Cash additions saturate at the 32-bit limits instead of wrapping.
#include <gtest/gtest.h>

#include <limits>

#include "game/flow/cash.h"
#include "game/flow/prefs_keys.h"
#include "platform/engine/store/prefs.h"

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

TEST(Cash, AdditionsStopAtTheLimits) {
  // The rows sit on both sides of the limits: kMax - 100 plus 100 lands exactly on kMax, plus 1500
  // would pass it by 1400 and is held there, and kMin + kMax is -1, which must come through
  // unclamped.
  const struct {
    int32_t balance, amount, expected;
  } cases[] = {
      {0, 500, 500},      {1000, -100, 900},     {kMax - 100, 100, kMax}, {kMax - 100, 1500, kMax}, {kMax, 1, kMax},
      {kMax, kMax, kMax}, {kMin + 5, -10, kMin}, {kMin, kMax, -1},        {-200, 1000, 800},
  };
  for (const auto& c : cases)
    EXPECT_EQ(game::saturatingAdd(c.balance, c.amount), c.expected) << c.balance << " + " << c.amount;
}

TEST(Cash, AddCashWritesTheSaturatedBalance) {
  engine::Prefs::resetInMemory();
  // Only 200 below the limit, so adding 1500 must saturate in both the returned and the stored
  // balance.
  engine::Prefs::setInt(game::keys::kTotalCash, kMax - 200);
  EXPECT_EQ(game::addCash(1500), kMax);
  EXPECT_EQ(engine::Prefs::getInt(game::keys::kTotalCash), kMax);
  // Setting the key directly shows that addCash reads the stored balance: 10 + 500 gives 510.
  engine::Prefs::setInt(game::keys::kTotalCash, 10);
  EXPECT_EQ(game::addCash(500), 510);
  EXPECT_EQ(engine::Prefs::getInt(game::keys::kTotalCash), 510);
}

}  // namespace
