// The reward dispatch: one comparison per tag, first match wins.
#include "game/monetisation/reward_dispatch.h"

#include "game/monetisation/bullet_shop.h"
#include "game/monetisation/revive_ad_controller.h"
#include "game/monetisation/video_popup.h"
#include "platform/engine/base/log.h"
#include "platform/engine/core/world.h"

namespace game {

// The returned value says only which tag matched: when the popup, shop, controller or offer is not
// there, the call is skipped and the same value still comes back.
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
  if (tag == kRewardFreeGun) {
    // VideoGunOffer is an interface and not a component type, so every component found is tested
    // with a cast. The break after the first match keeps one video from rewarding two offers.
    if (const engine::World* w = engine::World::current())
      for (engine::Component* c : w->findObjectsOfType<engine::Component>())
        if (auto* offer = dynamic_cast<VideoGunOffer*>(c)) {
          offer->buyVideobuyReward();
          break;
        }
    return RewardTarget::FreeGun;
  }
  return RewardTarget::None;
}

}  // namespace game
