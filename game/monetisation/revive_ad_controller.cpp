// The revive offer: a "survive" video request, and the revive itself when the video was watched.
#include "game/monetisation/revive_ad_controller.h"

#include <vector>

#include "game/monetisation/ad_mediation_manager.h"
#include "game/monetisation/revive_target.h"
#include "game/monetisation/weapon_system_controll.h"
#include "platform/engine/core/world.h"

namespace game {

// Offers a revive in exchange for a rewarded video and carries it out once the video has been
// validated. Adbutton stores the "survive" tag and requests the video; the reward later arrives in
// watchVideotoRevive. That method restarts time, asks each mode controller on the same object to
// revive its player, and shows the player and guns for those that agree.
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
  // The mode controllers beside it, in component order (a mission controller before a survival one).
  std::vector<ReviveTarget*> targets;
  for (const auto& c : gameObject().components())
    if (auto* target = dynamic_cast<ReviveTarget*>(c.get())) targets.push_back(target);
  // The player object is needed only when there is a target to revive. If it is missing then, the
  // method returns before touching the time scale; with no targets the check is skipped and time
  // still restarts.
  if (!targets.empty() && !requireRefs("watchVideotoRevive", {{"fpsMainPlayer", fpsMainPlayer}})) return;
  world().time().setTimeScale(1.0f);
  for (ReviveTarget* target : targets) {
    // A target that returns false is passed over. With two controllers where only the second
    // agrees, the player and guns are switched on once, for the second.
    if (!target->PlayerRevived(kReviveHitPoints)) continue;
    fpsMainPlayer->setActive(true);
    if (WeaponSystemControll* guns = WeaponSystemControll::instance.get()) guns->AllGunsOn();
  }
}

}  // namespace game
