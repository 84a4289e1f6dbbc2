// The player's own body model for the third-person view: shown while the camera orbits, turned with the movement.
#pragma once

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {

class KitPlayer;
class KitPlayerMotor;

// On the player body (or any object that should drive the model). Tells the camera which object is the model
// (PlayerModelObj) and whether third person keeps the body turned with the view (constantLooking). The model
// object is shown while the third-person view is on and hidden in first person from switchTime on.
class KitPlayerModel : public engine::Component {
  QV_COMPONENT(KitPlayerModel)

 public:
  engine::Ref<engine::GameObject> modelObj;  // the visible model; a different object from this component's
  engine::Ref<KitPlayer> player;             // found at start when empty
  bool constantLooking = false;              // third person: keep the body turned with the view even when idle
  float turnSpeed = 10.0f;                   // how fast the model turns toward the move direction, per second
  float hideDelay = 0.05f;                   // s after switchTime before the model hides in first person

  // --- state ---
  float switchTime = -10.0f;  // written by the camera when its return to first person completes
  bool modelVisible = false;
  float modelYaw = 0.0f;  // world yaw of the model, degrees

 protected:
  void start() override;
  void lateUpdate() override;

 private:
  void showModel(bool show);
};

}  // namespace kit
