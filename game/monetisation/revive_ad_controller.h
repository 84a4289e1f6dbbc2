// The revive offer: the revive panel's video button asks for a "survive" video; a watched one brings the
// player back with 100 hit points and the guns re-equipped.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/game_object.h"
#include "platform/engine/core/object.h"

namespace game {

// Sits on the same scene object as the mode controller (a ReviveTarget), which brings its own player and panels
// back; the revive controller restarts time, shows the player's main object and re-equips the guns.
class ReviveAdController : public engine::Component {
  QV_COMPONENT(ReviveAdController)

 public:
  static constexpr float kReviveHitPoints = 100.0f;  // exactly this, not the player's maximum

  // --- set on the scene object ---
  engine::Ref<engine::GameObject> fpsMainPlayer;  // the player's main object

  // The cached controller; when empty (or its scene is gone) the first active one in the loaded scenes,
  // which is then cached. Null when there is none.
  static ReviveAdController* Instance();

  // Bound to the revive panel's video button.
  void Adbutton();
  // Called by the ad manager's reward dispatch for "survive". Without a mode controller beside it, only time
  // starts again.
  void watchVideotoRevive();

 protected:
  void awake() override;
  void start() override;

 private:
  static engine::Ref<ReviveAdController> cached_;
};

}  // namespace game
