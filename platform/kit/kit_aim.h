// Where the player's shots, swings, throws and use ray start and which way they go, in first and third person.
#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "platform/engine/physics/physics_types.h"

namespace engine {
class Transform;
}

namespace kit {

class KitPlayer;

struct AimRay {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};       // unit length
  glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};  // turns +z onto `direction` (spread is applied in it)
  bool thirdPerson = false;
};

// First person: from `view` (the weapon object, the pivot) along its forward.
// Third person the view is the orbit camera metres behind the body, where a swing or the use ray would reach
// nothing: the ray starts at the body's eye and heads for the aim point, the first thing the camera's centre
// line rests on beyond the body (tested with `filter`, at least 100 m and at least `range` past the body), or the
// end of that line.
// The camera is the one the camera link names (PlayerCameraLink::getViewTransform), else `view`.
AimRay aimRay(const KitPlayer* player, const engine::Transform& view, float range,
              const engine::physics::QueryFilter& filter);

// The body's eye: the body's origin raised by the motor's head height (standing 0.7 m).
glm::vec3 eyePosition(const KitPlayer& player);

}  // namespace kit
