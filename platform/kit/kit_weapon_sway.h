// The held weapon lagging behind the view when the player turns, bobbing with the steps and dipping on landing.
#pragma once

#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {

class KitMouseLook;
class KitCameraAnims;
class KitPlayer;
class KitSights;

// On the weapon object. Offsets the object's local position from where it was at start by a side and raise
// amount that follow the look deltas, plus the step bob and the landing dip. The camera disables it in third
// person and zeroes localSide and localRaise when it comes back to first person.
class KitWeaponSway : public engine::Component {
  QV_COMPONENT(KitWeaponSway)

 public:
  engine::Ref<KitMouseLook> mouseLook;      // the camera's MouseLookComponent; found at start when empty
  engine::Ref<KitCameraAnims> cameraAnims;  // found at start when empty
  engine::Ref<KitSights> sights;            // found at start when empty
  engine::Ref<KitPlayer> player;            // found at start when empty
  float swayPerDegree = 0.004f;             // m of offset per degree of look change
  float maxSway = 0.05f;                    // m
  float returnSpeed = 7.0f;                 // per second, exponential
  float bobAmount = 0.012f;                 // m of step bob at full walking weight
  float zoomFactor = 0.2f;                  // while aiming

  // --- state (the camera writes these) ---
  float localSide = 0.0f;        // m, positive to the right
  float localRaise = 0.0f;       // m, positive up
  glm::vec3 basePosition{0.0f};  // the object's local position at start

 protected:
  void start() override;
  void update() override;
};

}  // namespace kit
