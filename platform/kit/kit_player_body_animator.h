// Drives the player's own figure (seen in third person) from the player: movement, aiming, shots, hits
// and death.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace art {
class HumanoidAnimator;
}

namespace kit {

class KitPlayer;

// On the player's model object (KitPlayerModel's modelObj) beside its art::HumanoidAnimator. The player
// is found in the parents, else in the world.
class KitPlayerBodyAnimator : public engine::Component {
  QV_COMPONENT(KitPlayerBodyAnimator)
 public:
  engine::Ref<KitPlayer> player;
  float aimHold = 1.2f;      // s the rifle stays raised after a shot
  float aimRate = 6.0f;      // per second
  float kickDecay = 9.0f;    // per second, exponential
  float flinchDecay = 6.0f;  // per second, exponential
  // The figure is hidden while the main camera is closer than this to its body (a wall behind the player
  // pushes the third-person camera in): the view would look out through the figure's insides.
  float hideWithin = 0.6f;

 protected:
  void start() override;
  void update() override;

 private:
  void hideWhenTheCameraIsInside();
  engine::Ref<art::HumanoidAnimator> figure_;
  float lastHitPoints_ = 0.0f;
  float lastShot_ = -10.0f;
  int hits_ = 0;
};

}  // namespace kit
