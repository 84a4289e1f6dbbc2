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
  LevelManager* mission = gameObject().getComponent<LevelManager>();
  if (mission != nullptr) {
    const auto& panels = mission->LevelPanels;
    const bool controls =
        panels.size() <= LevelManager::kInPlayControls || static_cast<bool>(panels[LevelManager::kInPlayControls]);
    if (!requireRefs("watchVideotoRevive", {{"play of the mission controller", mission->play},
                                            {"RevivePanel of the mission controller", mission->RevivePanel},
                                            {"in-play controls of the mission controller", controls},
                                            {"fpsMainPlayer", fpsMainPlayer}}))
      return;
  }
  world().time().setTimeScale(1.0f);
  if (mission != nullptr) {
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
