// Cash additions on the saved progress.
#include "game/progress/cash.h"

#include <algorithm>
#include <vector>

#include "game/progress/prefs_keys.h"
#include "platform/engine/store/prefs.h"

namespace game {

int32_t cashBalance() { return std::max<int32_t>(0, engine::Prefs::getInt(keys::kTotalCash)); }

std::string cashText() { return std::to_string(cashBalance()); }

int32_t addCash(int32_t amount) {
  // The sum starts from cashBalance, so a stored -50 plus 100 gives 100, not 50.
  const int32_t cash = saturatingAdd(cashBalance(), amount);
  engine::Prefs::setInt(keys::kTotalCash, cash);
  return cash;
}

int32_t payMissionCompletion(int level, int32_t amount) {
  const int32_t cash = saturatingAdd(cashBalance(), amount);
  std::vector<engine::StoreWrite> payout{{keys::kTotalCash, cash}};
  // Replaying an earlier mission must not lower the unlock: with 3 stored, finishing mission 3
  // writes 4, while finishing mission 1 writes cash only. The upper bound keeps level + 1 from
  // overflowing.
  if (level >= engine::Prefs::getInt(keys::kLevelUnlocked) && level < std::numeric_limits<int32_t>::max())
    payout.push_back({keys::kLevelUnlocked, level + 1});
  engine::Prefs::setMany(payout);
  return cash;
}

}  // namespace game
