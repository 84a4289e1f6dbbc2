// How much the view bobs and rolls for the stance, speed and aim, and the sway from looking around.
#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/core/component.h"

namespace kit {

// On the player body. The camera multiplies KitCameraAnims' animated position and angles by the bob amounts
// here, takes its roll amounts from here, and writes the landing dip into jumpAmt.
class KitSights : public engine::Component {
  QV_COMPONENT(KitSights)

 public:
  // --- set on the scene object ---
  glm::vec2 walkPositionBob{0.03f, 0.045f};     // m of camera position bob at walking speed (side, up)
  glm::vec3 walkAngleBob{0.05f, 0.07f, 0.04f};  // scale of the animated angles (yaw, pitch, roll)
  float sprintBobFactor = 1.6f;
  float crouchBobFactor = 0.6f;
  float proneBobFactor = 0.4f;
  float swimBobFactor = 0.3f;
  float zoomBobFactor = 0.2f;
  float bobEaseSpeed = 6.0f;     // how fast the amounts follow the stance (per second, exponential)
  float swayPerLook = 0.08f;     // sway per degree of look change
  float swayReturnSpeed = 6.0f;  // per second, exponential

  // --- read by the camera ---
  glm::vec2 cameraPositionBobAmt{0.0f};  // x sideways, y up
  glm::vec3 cameraAngleBobAmt{0.0f};     // x yaw, y pitch, z roll
  float sprintStrafeRoll = 0.5f;
  float walkStrafeRoll = 1.0f;
  float lookRoll = 0.02f;
  float bulletTimeLookRoll = 0.02f;
  float swimLookRoll = 0.01f;
  float rollReturnSpeed = 4.0f;
  float swimRollReturnSpeed = 2.0f;
  float swaySide = 0.0f;   // -1..1, from turning
  float swayRaise = 0.0f;  // -1..1, from looking up and down
  // --- written by the camera ---
  float jumpAmt = 0.0f;  // landing dip, m (the held weapon dips with it)

 protected:
  void update() override;
};

}  // namespace kit
