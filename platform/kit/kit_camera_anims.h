// The walking cycle of the view: an animated camera position and angles that the camera scales and applies.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {

class KitPlayerMotor;

// On the camera's pivot. Runs a step cycle while the player moves on the ground (faster when sprinting) and
// eases it out when the player stops; the values are unitless (-1..1) and KitSights gives their size.
class KitCameraAnims : public engine::Component {
  QV_COMPONENT(KitCameraAnims)

 public:
  engine::Ref<KitPlayerMotor> motor;  // found in the world at start when empty
  float stepsPerMetre = 0.55f;        // step cycles per metre walked (two steps each)
  float fadeSpeed = 5.0f;             // how fast the cycle fades in and out, per second

  // --- read by the camera ---
  glm::vec2 animPosition{0.0f};  // x sideways, y up
  glm::vec3 animAngles{0.0f};    // x yaw, y pitch, z roll

  float phase = 0.0f;   // radians of the step cycle
  float weight = 0.0f;  // 0 still .. 1 walking

 protected:
  void start() override;
  void update() override;
};

}  // namespace kit
