// Looking around: yaw and pitch from the look input, recoil that kicks and settles, applied to the view pivot.
#pragma once

#include <glm/gtc/quaternion.hpp>

#include "platform/engine/core/component.h"
#include "platform/engine/core/object.h"

namespace kit {

class KitInput;

// On the camera's pivot. In first person it turns its own transform to
// baseRotation × yaw × pitch (recoil included); in third person (thirdPerson set by the camera) it only keeps
// yaw and pitch, which the orbit reads, and leaves the transform to the camera.
class KitMouseLook : public engine::Component {
  QV_COMPONENT(KitMouseLook)

 public:
  // --- set on the scene object ---
  engine::Ref<KitInput> input;  // found on the player body at start when empty
  float sensitivity = 2.0f;     // degrees per unit of the look axes
  float minPitch = -85.0f;      // degrees, positive looks up
  float maxPitch = 85.0f;
  float recoilReturnSpeed = 8.0f;  // fraction of the recoil taken back per second (exponential)

  // --- state (the camera writes several of these) ---
  bool thirdPerson = false;                       // the camera orbits; do not turn the transform
  bool idleRotate = false;                        // third-person free look around an idle player
  float yaw = 0.0f;                               // degrees, positive turns right
  float pitch = 0.0f;                             // degrees, positive looks up
  float recoilY = 0.0f;                           // vertical recoil, degrees (added to pitch)
  float recoilX = 0.0f;                           // horizontal recoil, degrees (added to yaw)
  float horizontalDelta = 0.0f;                   // yaw change of the last frame, degrees
  float verticalDelta = 0.0f;                     // pitch change of the last frame, degrees
  glm::quat yawRotation{1.0f, 0.0f, 0.0f, 0.0f};  // stored rotations, rebuilt from yaw and pitch each frame
  glm::quat pitchRotation{1.0f, 0.0f, 0.0f, 0.0f};
  glm::quat baseRotation{1.0f, 0.0f, 0.0f, 0.0f};  // base orientation the view turns in
  float lastMovedTime = 0.0f;                      // game time the look input last moved the view, s

  // Kicks the view: `up` degrees of pitch, `side` degrees of yaw.
  void addRecoil(float up, float side);
  // The view rotation the yaw, pitch and recoil make.
  glm::quat viewRotation() const;
  // Turns the view to look along a world direction (teleports, cut-scenes).
  void lookAlong(const glm::vec3& direction);

 protected:
  void start() override;
  void update() override;
};

}  // namespace kit
