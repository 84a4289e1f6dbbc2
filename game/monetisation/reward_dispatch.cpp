// The reward dispatch: one comparison per tag, first match wins.
#include "game/monetisation/reward_dispatch.h"

#include "game/monetisation/video_popup.h"
#include "platform/engine/base/log.h"

namespace game {

RewardTarget dispatchValidReward(const std::string& tag) {
  if (tag == kRewardFreeCoin) {
    if (videoPopup* popup = videoPopup::Instance()) popup->congrats();
    return RewardTarget::FreeCoin;
  }
  if (tag == kRewardReloadBullets) {
    // ---- ammunition shop: to be filled in with the shop's class ----
    //   if (BulletShop* shop = BulletShop::Instance()) shop->reloadBullets();
    // Until then the reward is logged, not paid.
    engine::logWarning("reward 'reloadBullets': the ammunition shop is not part of this build yet");
    return RewardTarget::ReloadBullets;
  }
  if (tag == kRewardSurvive) {
    // ---- revive controller: to be filled in with the revive controller's class ----
    //   if (ReviveAdController* revive = ReviveAdController::Instance()) revive->watchVideotoRevive();
    // Until then the reward is logged, not paid.
    engine::logWarning("reward 'survive': the revive controller is not part of this build yet");
    return RewardTarget::Survive;
  }
  return RewardTarget::None;
}

}  // namespace game
