// Cash additions on the saved progress.
#include "game/flow/cash.h"

#include "game/flow/prefs_keys.h"
#include "platform/engine/store/prefs.h"

namespace game {

int32_t addCash(int32_t amount) {
  const int32_t cash = saturatingAdd(engine::Prefs::getInt(keys::kTotalCash), amount);
  engine::Prefs::setInt(keys::kTotalCash, cash);
  return cash;
}

}  // namespace game
