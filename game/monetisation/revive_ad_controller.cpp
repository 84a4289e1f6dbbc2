// The revive offer: a "survive" video request, and the revive itself when the video was watched.
#include "game/monetisation/revive_ad_controller.h"

#include "game/flow/level_manager.h"
#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/weapon_system_controll.h"
#include "platform/engine/core/world.h"
#include "platform/kit/kit_player.h"

namespace game {

engine::Ref<ReviveAdController> ReviveAdController::cached_;

const engine::MethodTable& ReviveAdController::staticMethods() {
  static const engine::MethodTable t = engine::MethodTable(&engine::Component::staticMethods())
                                           .method("Adbutton", &ReviveAdController::Adbutton)
                                           .method("watchVideotoRevive", &ReviveAdController::watchVideotoRevive);
  return t;
}

ReviveAdController* ReviveAdController::Instance() { return engine::findCached(cached_); }

void ReviveAdController::awake() { gameObject().name = "ReviveAdController"; }

void ReviveAdController::start() {
  if (!cached_) cached_ = this;
}

void ReviveAdController::Adbutton() {
  AdMediationManager* ads = AdMediationManager::Instance();
  if (ads == nullptr) return;
  ads->GetRewardVerify("survive");
  ads->ShowRewardedVideoInterstitial();
}

void ReviveAdController::watchVideotoRevive() {
  world().time().setTimeScale(1.0f);
  if (LevelManager* mission = gameObject().getComponent<LevelManager>()) {
    mission->play->hitPoints = kReviveHitPoints;
    mission->RevivePanel->setActive(false);
    if (mission->LevelPanels.size() > LevelManager::kInPlayControls)
      mission->LevelPanels[LevelManager::kInPlayControls]->setActive(true);
    fpsMainPlayer->setActive(true);
    if (WeaponSystemControll* guns = WeaponSystemControll::instance.get()) guns->AllGunsOn();
  }
  // The survival controller's half joins here once survival mode exists.
}

}  // namespace game
