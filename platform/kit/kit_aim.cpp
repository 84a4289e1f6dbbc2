// The aim ray: the view's forward in first person, from the body's eye to the camera's aim point in third.
#include "platform/kit/kit_aim.h"

#include <algorithm>

#include <glm/geometric.hpp>

#include "platform/engine/core/math.h"
#include "platform/engine/core/transform.h"
#include "platform/engine/core/world.h"
#include "platform/engine/physics/physics_system.h"
#include "platform/kit/hooks.h"
#include "platform/kit/kit_player.h"
#include "platform/kit/kit_player_motor.h"

namespace kit {

namespace {
// Closer than this to the eye the aim point gives no usable direction (the camera pressed into a wall).
constexpr float kMinAimDistance = 0.05f;
// How far along the camera's centre line the aim point is looked for, however short the action's own reach:
// a swing or the use key heads for what the cross-hair rests on, not for a point just past the body.
constexpr float kAimReach = 100.0f;
}  // namespace

glm::vec3 eyePosition(const KitPlayer& player) {
  const KitPlayerMotor* m = player.motor();
  const float height = m != nullptr ? m->midPos : 0.7f;
  return player.transform().position() + engine::math::kUp * height;
}

AimRay aimRay(const KitPlayer* player, const engine::Transform& view, float range,
              const engine::physics::QueryFilter& filter) {
  AimRay ray;
  ray.origin = view.position();
  ray.direction = view.forward();
  ray.rotation = view.rotation();
  const PlayerCameraLink* cam = hooks::playerCamera();
  if (player == nullptr || cam == nullptr || !cam->isThirdPersonActive()) return ray;

  const engine::Transform* camera = cam->getViewTransform();
  if (camera == nullptr) camera = &view;
  const glm::vec3 eye = eyePosition(*player);
  const glm::vec3 forward = camera->forward();
  // The centre line from where it passes the body: what lies between the camera and the body is not aimed at.
  const glm::vec3 lineStart =
      camera->position() + forward * std::max(0.0f, glm::dot(eye - camera->position(), forward));
  const float reach = std::max(range, kAimReach);
  glm::vec3 aimPoint = lineStart + forward * reach;
  engine::physics::RaycastHit hit;
  if (engine::PhysicsSystem::of(player->world()).physicsWorld().raycast(lineStart, forward, reach, hit, filter))
    aimPoint = hit.point;
  const glm::vec3 toAim = aimPoint - eye;
  const float distance = glm::length(toAim);
  ray.origin = eye;
  ray.direction = distance > kMinAimDistance ? toAim / distance : forward;
  ray.rotation = engine::math::lookRotation(ray.direction);
  ray.thirdPerson = true;
  return ray;
}

}  // namespace kit
