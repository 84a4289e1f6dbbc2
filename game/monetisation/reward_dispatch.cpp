// The reward dispatch: one comparison per tag, first match wins.
#include "game/monetisation/reward_dispatch.h"

#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/video_popup.h"
#include "platform/engine/base/log.h"

namespace game {

RewardTarget dispatchValidReward(const std::string& tag) {
  if (tag == kRewardFreeCoin) {
    if (videoPopup* popup = videoPopup::Instance()) popup->congrats();
    return RewardTarget::FreeCoin;
  }
  if (tag == kRewardReloadBullets) {
    if (BulletShop* shop = BulletShop::Instance()) shop->reloadBullets();
    return RewardTarget::ReloadBullets;
  }
  if (tag == kRewardSurvive) {
    if (ReviveAdController* revive = ReviveAdController::Instance()) revive->watchVideotoRevive();
    return RewardTarget::Survive;
  }
  return RewardTarget::None;
}

}  // namespace game
